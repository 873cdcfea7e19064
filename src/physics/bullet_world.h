// The Bullet world of one scene, behind eng::PhysicsWorld.
//
// What lives in Bullet:
//  - a static collider (no RigidBody on its object or an ancestor) is a static btRigidBody;
//  - a RigidBody is a btRigidBody whose btCompoundShape holds every solid collider of its object
//    and of its descendants (down to the next RigidBody);
//  - a trigger collider is a btGhostObject without contact response; one under a body follows it.
// Every Bullet object carries a typed user pointer (Tag) back to its record here.
//
// Per step: ownership is re-resolved if colliders or bodies came or went; transforms written by
// game code are pushed in (kinematic bodies follow their objects, a dynamic body whose object was
// moved since physics last wrote it is teleported there, static colliders that moved are moved);
// Bullet steps; the contact manifolds give the touching collider pairs, which the ContactTracker
// turns into enter/exit notifications; dynamic bodies write their transforms and velocities back.
//
// Collision filtering (broadphase groups): static solids meet moving bodies and triggers that ride
// on bodies; bodies that have only ever been kinematic (traffic) skip static solids and each
// other, but meet dynamic bodies and every trigger; static triggers skip static things.
//
// Choices worth knowing:
//  - One Bullet step per 50 Hz fixed step (Config::substeps); the bus is stable at that rate.
//  - A kinematic body that jumps faster than 60 m/s was teleported: it gets no velocity from it.
//  - Static colliders are expected to stay put. Those that move anyway (barrier arms, a passing
//    train) are noticed within a few steps (a slice of them is checked each step) and are then
//    followed every step until they have been still for 2 s.
//  - A body's velocity as read by the game is the one it moved with in the last step.
//  - Between steps, dynamic bodies are drawn between their last two poses (see present()).
//  - Split impulses resolve overlaps by position, so a bus that hits a wall does not bounce off.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "physics/contact_tracker.h"
#include "physics/convert.h"
#include "physics/vehicle_rig.h"
#include "platform/engine.h"

namespace veh {
class VehicleController;
}

namespace phys {

enum Group : int {
  kStaticSolid = 1 << 6,
  kDynamicBody = 1 << 7,
  kKinematicBody = 1 << 8,
  kStaticTrigger = 1 << 9,
  kMovingTrigger = 1 << 10,
};

struct BodyRec;

inline constexpr std::size_t kUnwatched = static_cast<std::size_t>(-1);

// The typed user pointer of every Bullet object of this world.
struct Tag {
  enum Kind { Collider, Body } kind;
  explicit Tag(Kind k) : kind(k) {}
};

struct ColliderRec : Tag, ContactSide {
  ColliderRec() : Tag(Tag::Collider) {}
  eng::Collider* comp = nullptr;
  BodyRec* owner = nullptr;  // body this collider is part of (solid) or rides on (trigger)
  int child = -1;            // index in the owner's compound (solid parts)
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> own;  // static body or ghost; empty for compound parts
  std::size_t watch_index = kUnwatched;    // its entry in the world's watch table (static ones)
  eng::Vec3 scale{1.0f};                   // world scale the shape was made for
  bool resolved = false;
};

struct BodyRec : Tag {
  BodyRec() : Tag(Tag::Body) {}
  eng::RigidBody* comp = nullptr;
  eng::GameObject* object = nullptr;  // the component's, kept here to save a hop every step
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRec*> parts;     // solid colliders, index = compound child index
  std::vector<ColliderRec*> triggers;  // triggers riding on this body
  std::vector<std::unique_ptr<btCollisionShape>> retired;  // kept until the compound is rebuilt
  bool shape_dirty = true;
  bool kinematic = false;
  bool ever_dynamic = false;
  bool in_world = false;
  float mass = 1.0f;
  eng::Vec3 written_position{0.0f};
  eng::Quat written_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool written = false;
  // A kinematic body: the pose last given to Bullet (valid while `pushed`).
  eng::Vec3 pushed_position{0.0f};
  eng::Quat pushed_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool pushed = false;
  // The object's pose after the last two steps, and the in-between pose shown this frame.
  eng::Vec3 step_position{0.0f}, prev_position{0.0f}, shown_position{0.0f};
  eng::Quat step_rotation{1.0f, 0.0f, 0.0f, 0.0f}, prev_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  eng::Quat shown_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool has_step = false;
  bool presented = false;
  VehicleRig* rig = nullptr;
  int group() const { return ever_dynamic ? kDynamicBody : kKinematicBody; }
};

class BulletWorld : public eng::PhysicsWorld {
 public:
  struct Config {
    int substeps = 1;  // Bullet steps per fixed step
    float gravity = -9.81f;
  };
  explicit BulletWorld(Config cfg);
  BulletWorld() : BulletWorld(Config{}) {}
  ~BulletWorld() override;

  void add_body(eng::RigidBody& b) override;
  void remove_body(eng::RigidBody& b) override;
  void add_collider(eng::Collider& c) override;
  void remove_collider(eng::Collider& c) override;
  void body_kinematic_changed(eng::RigidBody& b) override;
  void step(double dt, std::vector<eng::ContactEvent>& out) override;

  // --- for the vehicle package
  // The body's record with its Bullet body built (null when the body is not in this world).
  BodyRec* ready_body(const eng::RigidBody& b);
  // Puts a raycast vehicle on the body (replacing one it had); the chassis takes `mass`. Null when
  // the body is not in this world.
  VehicleRig* attach_vehicle(const veh::VehicleController& owner, eng::RigidBody& b,
                             const std::vector<WheelSetup>& wheels, const RigTuning& tuning,
                             float mass);
  void detach_vehicle(const veh::VehicleController& vc);
  VehicleRig* rig_of(const veh::VehicleController& vc) const;
  float substep_seconds() const { return substep_; }
  // The engine object of a Bullet object of this world (a collider's object or a body's object).
  eng::GameObject* object_of(const btCollisionObject* o) const;

  // Frames come at their own rate (60 Hz and more) and steps at 50 Hz: between steps, dynamic
  // bodies are shown at the pose between their last two steps that the frame's time falls on.
  // present() puts them there (once a frame, after the steps); unpresent() puts them back at
  // their last step's pose before the next steps (the engine's frame hook calls it; a step does
  // too). Code that moves a shown body teleports it, as always.
  void present(double alpha);
  void unpresent();

  btDiscreteDynamicsWorld& bullet() { return *world_; }
  std::size_t static_count() const { return statics_; }
  std::size_t live_pairs() const { return tracker_.live_pairs(); }

 private:
  BodyRec* find_body(const eng::RigidBody& b) const;
  BodyRec* owner_for(const eng::GameObject& o) const;
  void resolve();
  void detach_collider(ColliderRec& r);
  void attach_collider(ColliderRec& r, BodyRec* owner);
  void make_own_object(ColliderRec& r);
  void rebuild_body(BodyRec& b);
  void place_own_object(ColliderRec& r);
  void set_body_in_world(BodyRec& b, bool in);
  void apply_kinematic(BodyRec& b);
  void apply_mass(BodyRec& b);
  void body_frame(const BodyRec& b, eng::Vec3& p, eng::Quat& q) const;
  void sync_in(double dt);
  void collect_contacts(std::vector<eng::ContactEvent>& out);
  void write_back();
  std::size_t watch_slice() const;
  void destroy_rig(BodyRec& b);
  void unpresent(BodyRec& b);

  Config cfg_;
  float substep_ = 0.01f;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::unordered_map<const eng::Collider*, std::unique_ptr<ColliderRec>> colliders_;
  std::unordered_map<const eng::RigidBody*, std::unique_ptr<BodyRec>> bodies_;
  // Registration order, so that every run builds and steps the world the same way.
  std::vector<ColliderRec*> collider_order_;
  std::vector<BodyRec*> body_order_;
  // Static colliders and static triggers, for move checks. One table, so that a slice of them is
  // read front to back: each one's record, the local state of its object and ancestors when it
  // was placed, and the steps it stays checked every step after it moved (> 0: moved lately).
  struct Watched {
    ColliderRec* rec;
    int hot_steps;
    PoseWatch watch;
  };
  void watch(ColliderRec& r);
  void unwatch(ColliderRec& r);
  std::vector<Watched> watched_;
  std::vector<ColliderRec*> hot_;  // static colliders that moved lately
  std::size_t watch_cursor_ = 0;
  std::vector<std::unique_ptr<VehicleRig>> rigs_;
  std::uint32_t next_id_ = 1;
  std::size_t statics_ = 0;
  bool topology_dirty_ = false;
  bool bodies_changed_ = false;
  std::vector<ColliderRec*> pending_;  // colliders added since the last resolve
  bool any_presented_ = false;
  ContactTracker tracker_;
};

// Builds the Bullet shape of a collider, sized by the object's world scale.
std::unique_ptr<btCollisionShape> make_shape(const eng::Collider& c, const eng::Vec3& scale);

}  // namespace phys
