// Turns the touching collider pairs of each step into enter/exit notifications.
//
// The physics step reports which pairs of colliders touch after it. The tracker compares that with
// the previous step: a pair that appears starts a contact, a pair that disappears ends one. A
// contact is told to objects, not to colliders, so each pair is mapped to (self, other) object
// keys and those are reference counted: an object with two colliders inside one zone gets one
// enter and, when the last of them leaves, one exit. Collisions only report their start, and a
// touch that breaks for a few steps only (a body shoving against a wall jitters on and off
// contact) is still the same contact.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/engine.h"

namespace phys {

// What the tracker needs to know of a collider.
struct ContactSide {
  std::uint32_t id = 0;                    // unique per collider record, never reused in a world
  eng::GameObject* object = nullptr;       // the collider's own object
  eng::GameObject* body_object = nullptr;  // the object of the body it belongs to, if any
  bool trigger = false;
};

class ContactTracker {
 public:
  // A pair touching in this step (any order, duplicates allowed).
  void touch(const ContactSide* a, const ContactSide* b);
  // Compares with the previous step and appends the notifications (exits first, then enters).
  void finish(std::vector<eng::ContactEvent>& out);
  // A collider left the world: its pairs end without notifications.
  void forget(const ContactSide* side);
  std::size_t live_pairs() const { return prev_.size(); }
  // 0.5 s at 50 Hz: a bus shoving a cone along, or grinding on against a wall under a held
  // pedal, bounces on and off contact, and that is still one push.
  static constexpr int kCollisionGraceSteps = 25;

 private:
  struct Key {
    bool trigger;
    eng::GameObject* self;
    eng::GameObject* other;
    bool operator<(const Key& o) const {
      if (trigger != o.trigger) return trigger < o.trigger;
      if (self != o.self) return self < o.self;
      return other < o.other;
    }
  };
  struct Pair {
    std::uint64_t id;  // (smaller side id << 32) | larger
    const ContactSide* a;
    const ContactSide* b;
    std::vector<Key> keys;
    int missing = 0;  // steps a collision pair has been apart
  };
  static std::uint64_t pair_id(const ContactSide* a, const ContactSide* b);
  std::vector<Key> keys_for(const ContactSide* a, const ContactSide* b) const;
  void release(Pair& p, std::vector<eng::ContactEvent>* out);

  std::vector<Pair> cur_;   // this step, filled by touch
  std::vector<Pair> prev_;  // sorted by id
  std::map<Key, int> counts_;
};

}  // namespace phys
