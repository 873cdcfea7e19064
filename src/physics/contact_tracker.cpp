#include "physics/contact_tracker.h"

#include <algorithm>

namespace phys {

std::uint64_t ContactTracker::pair_id(const ContactSide* a, const ContactSide* b) {
  std::uint32_t lo = std::min(a->id, b->id), hi = std::max(a->id, b->id);
  return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

void ContactTracker::touch(const ContactSide* a, const ContactSide* b) {
  if (a == b) return;
  if (a->id > b->id) std::swap(a, b);
  cur_.push_back({pair_id(a, b), a, b, {}});
}

// Who hears about a pair, and about whom. Triggers tell each side's own object and the body it is
// part of, naming the other collider's object (its tag decides). Collisions tell bodies (and
// static objects, which may listen), naming the other body's object or, for a static collider,
// its own object.
std::vector<ContactTracker::Key> ContactTracker::keys_for(const ContactSide* a,
                                                          const ContactSide* b) const {
  std::vector<Key> keys;
  auto add = [&](bool trig, eng::GameObject* self, eng::GameObject* other) {
    Key k{trig, self, other};
    for (const Key& e : keys)
      if (!(e < k) && !(k < e)) return;
    keys.push_back(k);
  };
  if (a->trigger || b->trigger) {
    for (int i = 0; i < 2; ++i) {
      const ContactSide* s = i == 0 ? a : b;
      const ContactSide* o = i == 0 ? b : a;
      add(true, s->object, o->object);
      if (s->body_object && s->body_object != s->object) add(true, s->body_object, o->object);
    }
  } else {
    for (int i = 0; i < 2; ++i) {
      const ContactSide* s = i == 0 ? a : b;
      const ContactSide* o = i == 0 ? b : a;
      eng::GameObject* self = s->body_object ? s->body_object : s->object;
      eng::GameObject* other = o->body_object ? o->body_object : o->object;
      add(false, self, other);
    }
  }
  return keys;
}

void ContactTracker::release(Pair& p, std::vector<eng::ContactEvent>* out) {
  for (const Key& k : p.keys) {
    auto it = counts_.find(k);
    if (it == counts_.end()) continue;
    if (--it->second > 0) continue;
    counts_.erase(it);
    if (out && k.trigger) out->push_back({eng::ContactEvent::TriggerExit, k.self, k.other});
  }
}

void ContactTracker::finish(std::vector<eng::ContactEvent>& out) {
  std::sort(cur_.begin(), cur_.end(), [](const Pair& x, const Pair& y) { return x.id < y.id; });
  cur_.erase(std::unique(cur_.begin(), cur_.end(),
                         [](const Pair& x, const Pair& y) { return x.id == y.id; }),
             cur_.end());

  // Ended pairs first, so a collider that moves from one zone into the next leaves before it
  // enters. A collision pair apart for less than the grace time carries on as it was.
  std::vector<Pair> lingering;
  std::size_t i = 0, j = 0;
  while (i < prev_.size()) {
    while (j < cur_.size() && cur_[j].id < prev_[i].id) ++j;
    Pair& p = prev_[i];
    if (j < cur_.size() && cur_[j].id == p.id) {
      cur_[j].keys = std::move(p.keys);  // still touching: keep what it was mapped to
    } else if (!p.a->trigger && !p.b->trigger && ++p.missing < kCollisionGraceSteps) {
      lingering.push_back(std::move(p));
    } else {
      release(p, &out);
    }
    ++i;
  }
  // New pairs.
  i = 0;
  for (Pair& p : cur_) {
    while (i < prev_.size() && prev_[i].id < p.id) ++i;
    if (i < prev_.size() && prev_[i].id == p.id) continue;
    p.keys = keys_for(p.a, p.b);
    for (const Key& k : p.keys) {
      if (++counts_[k] != 1) continue;
      out.push_back(
          {k.trigger ? eng::ContactEvent::TriggerEnter : eng::ContactEvent::CollisionEnter, k.self,
           k.other});
    }
  }
  if (!lingering.empty()) {
    for (Pair& p : lingering) cur_.push_back(std::move(p));
    std::sort(cur_.begin(), cur_.end(), [](const Pair& x, const Pair& y) { return x.id < y.id; });
  }
  prev_.swap(cur_);
  cur_.clear();
}

void ContactTracker::forget(const ContactSide* side) {
  for (Pair& p : prev_)
    if (p.a == side || p.b == side) release(p, nullptr);
  prev_.erase(std::remove_if(prev_.begin(), prev_.end(),
                             [&](const Pair& p) { return p.a == side || p.b == side; }),
              prev_.end());
  cur_.erase(std::remove_if(cur_.begin(), cur_.end(),
                            [&](const Pair& p) { return p.a == side || p.b == side; }),
             cur_.end());
}

}  // namespace phys
