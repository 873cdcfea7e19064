/*
 * Keeps the Bullet world in line with the engine's bodies and colliders. Registering a component
 * only makes a record and sets a dirty flag; resolve later finds each collider's owning body, and
 * rebuild_body joins a body's solid colliders into one compound shape. Triggers, and solids
 * without a body, get a collision object of their own, and the ownerless ones are watched for
 * movement. Records own the Bullet objects and shapes while Bullet holds raw pointers to them, so
 * an object leaves the world before it is freed, and a shape must outlive whatever uses it.
 */
#include "physics/bullet_world.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <cmath>

#include "physics/vehicle_rig.h"

namespace phys {

namespace {

// Bullet lets a pair through only if each side's group is in the other's mask. A static solid and
// a kinematic body do not list each other, so that pair is dropped; a static trigger and a
// kinematic body do, so they meet.
int mask_for(int group) {
  const int all = kStaticSolid | kDynamicBody | kKinematicBody | kStaticTrigger | kMovingTrigger;
  switch (group) {
    case kStaticSolid:
      return kDynamicBody | kMovingTrigger;
    case kKinematicBody:
      return kDynamicBody | kStaticTrigger | kMovingTrigger;
    case kStaticTrigger:
      return kDynamicBody | kKinematicBody | kMovingTrigger;
    default:
      return all;
  }
}

}  // namespace

BulletWorld::BulletWorld(Config cfg) : cfg_(cfg) {
  // step divides dt by this, so it must be at least 1.
  cfg_.substeps = std::max(1, cfg_.substeps);
  // Bullet's default pools hold 4,096 contact manifolds and algorithms (4 MB); a level touches a
  // few dozen at once, and past the pool Bullet allocates as it goes.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 256;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  world_->setGravity(btVector3(0, cfg_.gravity, 0));
  // Static colliders are refreshed here when they move, so Bullet need not recompute every
  // static AABB each step.
  world_->setForceUpdateAllAabbs(false);
  // Push overlapping bodies apart by position, not by velocity: a bus that hits a wall stops
  // there instead of bouncing back off it.
  btContactSolverInfo& si = world_->getSolverInfo();
  si.m_splitImpulse = 1;
  si.m_splitImpulsePenetrationThreshold = 0.0f;
}

BulletWorld::~BulletWorld() {
  // The components may be gone already: touch only our own records and Bullet.
  rigs_.clear();
  for (auto& [c, r] : colliders_)
    if (r->own) world_->removeCollisionObject(r->own.get());
  for (auto& [b, r] : bodies_)
    if (r->body && r->in_world) world_->removeRigidBody(r->body.get());
  // The loops above need a living world to take objects out of; the records, which own the bodies
  // and shapes, are cleared only once it is gone. The rigs went first because each is built on the
  // world and a body.
  world_.reset();
  colliders_.clear();
  bodies_.clear();
}

// ------------------------------------------------------------------------------ registration

void BulletWorld::add_body(eng::RigidBody& b) {
  if (bodies_.count(&b)) return;
  auto rec = std::make_unique<BodyRec>();
  rec->comp = &b;
  rec->object = &b.object();
  rec->kinematic = b.is_kinematic();
  rec->ever_dynamic = !rec->kinematic;
  // Bullet treats a body of zero mass as static, so the mass is kept at 0.001 or more.
  rec->mass = std::max(0.001f, b.mass);
  b.physics_handle = rec.get();
  body_order_.push_back(rec.get());
  bodies_[&b] = std::move(rec);
  topology_dirty_ = bodies_changed_ = true;
}

void BulletWorld::remove_body(eng::RigidBody& b) {
  auto it = bodies_.find(&b);
  if (it == bodies_.end()) return;
  BodyRec& rec = *it->second;
  destroy_rig(rec);
  // Its colliders fall back to the next body up or become static at the next step.
  for (auto* list : {&rec.parts, &rec.triggers})
    for (ColliderRec* r : *list) {
      tracker_.forget(r);
      if (r->own) {
        if (rec.body) rec.body->setIgnoreCollisionCheck(r->own.get(), false);
        world_->removeCollisionObject(r->own.get());
        r->own.reset();
      }
      // This record is about to be freed: with owner cleared, the later detach_collider call does
      // not follow a dead pointer.
      r->owner = nullptr;
      r->body_object = nullptr;
      r->child = -1;
      r->resolved = false;
    }
  // Freed from the user down: the body leaves the world, then goes itself, then the compound it
  // uses, and last the child shapes the compound points at.
  set_body_in_world(rec, false);
  rec.body.reset();
  rec.compound.reset();
  for (ColliderRec* r : rec.parts) r->shape.reset();
  b.physics_handle = nullptr;
  body_order_.erase(std::remove(body_order_.begin(), body_order_.end(), &rec), body_order_.end());
  bodies_.erase(it);
  // bodies_changed_ sends the next resolve through all colliders, since the orphaned ones are not
  // in pending_.
  topology_dirty_ = bodies_changed_ = true;
}

void BulletWorld::add_collider(eng::Collider& c) {
  if (colliders_.count(&c)) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->comp = &c;
  rec->id = next_id_++;
  rec->object = &c.object();
  rec->trigger = c.is_trigger;
  c.physics_handle = rec.get();
  collider_order_.push_back(rec.get());
  pending_.push_back(rec.get());
  colliders_[&c] = std::move(rec);
  topology_dirty_ = true;
}

void BulletWorld::remove_collider(eng::Collider& c) {
  auto it = colliders_.find(&c);
  if (it == colliders_.end()) return;
  ColliderRec& rec = *it->second;
  detach_collider(rec);
  c.physics_handle = nullptr;
  collider_order_.erase(std::remove(collider_order_.begin(), collider_order_.end(), &rec),
                        collider_order_.end());
  hot_.erase(std::remove(hot_.begin(), hot_.end(), &rec), hot_.end());
  pending_.erase(std::remove(pending_.begin(), pending_.end(), &rec), pending_.end());
  colliders_.erase(it);
}

void BulletWorld::body_kinematic_changed(eng::RigidBody& b) {
  BodyRec* rec = find_body(b);
  if (!rec) return;
  // With no Bullet body yet, only the flags are noted; rebuild_body reads the component again when
  // it makes one.
  if (!rec->body) {
    rec->kinematic = b.is_kinematic();
    rec->ever_dynamic = rec->ever_dynamic || !rec->kinematic;
    return;
  }
  apply_kinematic(*rec);
}

BodyRec* BulletWorld::find_body(const eng::RigidBody& b) const {
  auto it = bodies_.find(&b);
  return it == bodies_.end() ? nullptr : it->second.get();
}

// Walks from the object itself up to the root, so the nearest registered body wins. A RigidBody
// component without a record is passed over, and null leaves the collider without an owner.
BodyRec* BulletWorld::owner_for(const eng::GameObject& o) const {
  for (const eng::GameObject* a = &o; a; a = a->parent())
    for (auto& c : a->components())
      if (auto* rb = dynamic_cast<eng::RigidBody*>(c.get()))
        if (BodyRec* r = find_body(*rb)) return r;
  return nullptr;
}

eng::GameObject* BulletWorld::object_of(const btCollisionObject* o) const {
  if (!o || !o->getUserPointer()) return nullptr;
  // The user pointer was stored as a Tag*, so it must be read back as one before its kind picks
  // the downcast.
  auto* tag = static_cast<const Tag*>(o->getUserPointer());
  if (tag->kind == Tag::Body) return &static_cast<const BodyRec*>(tag)->comp->object();
  return static_cast<const ColliderRec*>(tag)->object;
}

// -------------------------------------------------------------------------- ownership, shapes

// Owners only change when bodies come or go; otherwise only new colliders need placing.
void BulletWorld::resolve() {
  topology_dirty_ = false;
  const std::vector<ColliderRec*>& todo = bodies_changed_ ? collider_order_ : pending_;
  for (ColliderRec* r : todo) {
    BodyRec* want = owner_for(*r->object);
    if (r->resolved && want == r->owner) continue;
    detach_collider(*r);
    attach_collider(*r, want);
  }
  bodies_changed_ = false;
  pending_.clear();
  // Runs after the colliders are placed, so a body that gains five parts is rebuilt once, not five
  // times.
  for (BodyRec* b : body_order_)
    if (b->shape_dirty || !b->body) rebuild_body(*b);
}

void BulletWorld::detach_collider(ColliderRec& r) {
  tracker_.forget(&r);
  // The ignore entry goes first, as the body's list refers to this object. statics_ counts solid
  // objects standing on their own, so triggers leave it alone.
  if (r.own) {
    if (r.owner && r.owner->body) r.owner->body->setIgnoreCollisionCheck(r.own.get(), false);
    world_->removeCollisionObject(r.own.get());
    r.own.reset();
    if (!r.trigger) --statics_;
  }
  if (r.owner) {
    auto& list = r.trigger ? r.owner->triggers : r.owner->parts;
    list.erase(std::remove(list.begin(), list.end(), &r), list.end());
    if (!r.trigger) {
      r.owner->shape_dirty = true;
      topology_dirty_ = true;
      // The compound still points at this shape until it is rebuilt.
      if (r.shape) r.owner->retired.push_back(std::move(r.shape));
    }
  }
  r.shape.reset();
  r.owner = nullptr;
  r.body_object = nullptr;
  r.child = -1;
  r.resolved = false;
  unwatch(r);
  // sync_in reaches a hot collider through its watch_index, so nothing unwatched may stay in hot_.
  hot_.erase(std::remove(hot_.begin(), hot_.end(), &r), hot_.end());
}

void BulletWorld::attach_collider(ColliderRec& r, BodyRec* owner) {
  r.resolved = true;
  r.owner = owner;
  r.body_object = owner ? &owner->comp->object() : nullptr;
  r.trigger = r.comp->is_trigger;
  if (owner && !r.trigger) {
    owner->parts.push_back(&r);
    owner->shape_dirty = true;
    return;
  }
  if (owner) owner->triggers.push_back(&r);
  make_own_object(r);
  if (!owner) watch(r);
}

void BulletWorld::watch(ColliderRec& r) {
  if (r.watch_index != kUnwatched) return;
  r.watch_index = watched_.size();
  watched_.push_back({&r, 0, {}});
  watched_.back().watch.capture(*r.object);
}

void BulletWorld::unwatch(ColliderRec& r) {
  const std::size_t i = r.watch_index;
  if (i == kUnwatched) return;
  r.watch_index = kUnwatched;
  // The last entry fills the gap to keep the table dense: with five entries, dropping index 1
  // moves entry 4 there and sets its record's watch_index to 1. Dropping the last one only pops
  // it.
  if (i + 1 != watched_.size()) {
    watched_[i] = std::move(watched_.back());
    watched_[i].rec->watch_index = i;
  }
  watched_.pop_back();
}

void BulletWorld::make_own_object(ColliderRec& r) {
  const Pose pose = world_pose(*r.object);
  r.shape = make_shape(*r.comp, pose.scale);
  r.scale = pose.scale;
  eng::Vec3 p;
  eng::Quat q;
  collider_world(*r.comp, pose, p, q);
  if (r.trigger) {
    auto ghost = std::make_unique<btGhostObject>();
    ghost->setCollisionShape(r.shape.get());
    ghost->setCollisionFlags(ghost->getCollisionFlags() |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
    ghost->setWorldTransform(to_bt(p, q));
    ghost->setUserPointer(static_cast<Tag*>(&r));
    const int group = r.owner ? kMovingTrigger : kStaticTrigger;
    world_->addCollisionObject(ghost.get(), group, mask_for(group));
    // A static trigger only moves when we move it (and then refresh its bounds ourselves): asleep,
    // Bullet leaves it out of its every-step bounds update, and it still meets every body, as
    // those never sleep.
    if (!r.owner) ghost->setActivationState(ISLAND_SLEEPING);
    // A body must not collide with its own triggers, so the exclusion is set on both objects. If
    // the body is not built yet, rebuild_body sets it.
    if (r.owner && r.owner->body) {
      ghost->setIgnoreCollisionCheck(r.owner->body.get(), true);
      r.owner->body->setIgnoreCollisionCheck(ghost.get(), true);
    }
    r.own = std::move(ghost);
  } else {
    btRigidBody::btRigidBodyConstructionInfo ci(0.0f, nullptr, r.shape.get());
    ci.m_startWorldTransform = to_bt(p, q);
    ci.m_friction = 0.8f;
    ci.m_restitution = 0.0f;
    auto body = std::make_unique<btRigidBody>(ci);
    body->setUserPointer(static_cast<Tag*>(&r));
    world_->addRigidBody(body.get(), kStaticSolid, mask_for(kStaticSolid));
    r.own = std::move(body);
    ++statics_;
  }
  world_->updateSingleAabb(r.own.get());
  if (r.watch_index != kUnwatched) watched_[r.watch_index].watch.capture(*r.object);
}

// Re-places a static collider or a trigger after its object moved.
void BulletWorld::place_own_object(ColliderRec& r) {
  const Pose pose = world_pose(*r.object);
  if (pose.scale != r.scale) {
    // A new size needs a new shape: remake the object (its pairs carry on through the tracker,
    // which only sees colliders).
    world_->removeCollisionObject(r.own.get());
    if (!r.trigger) --statics_;
    // The old object must go before make_own_object replaces r.shape, which it still points at.
    // That call also counts the static again.
    r.own.reset();
    make_own_object(r);
    return;
  }
  eng::Vec3 p;
  eng::Quat q;
  collider_world(*r.comp, pose, p, q);
  r.own->setWorldTransform(to_bt(p, q));
  world_->updateSingleAabb(r.own.get());
  if (r.watch_index != kUnwatched) watched_[r.watch_index].watch.capture(*r.object);
}

// Bullet puts a body's origin at its centre of mass, the engine at the object's own origin. An
// unrotated object at (0, 1, 0) with its centre at (0, -0.5, 0) gives a body at (0, 0.5, 0);
// write_back takes the offset off again.
void BulletWorld::body_frame(const BodyRec& b, eng::Vec3& p, eng::Quat& q) const {
  const Pose pose = world_pose(b.comp->object());
  q = pose.rotation;
  p = pose.position + pose.rotation * b.comp->center_of_mass;
}

void BulletWorld::rebuild_body(BodyRec& b) {
  b.shape_dirty = false;
  eng::Vec3 bp;
  eng::Quat bq;
  body_frame(b, bp, bq);
  const eng::Quat inv = glm::inverse(bq);

  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
  // New shapes wait in this list until the body has let go of the old compound, whose children the
  // parts still own.
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  for (std::size_t i = 0; i < b.parts.size(); ++i) {
    ColliderRec* part = b.parts[i];
    const Pose pose = world_pose(*part->object);
    shapes.push_back(make_shape(*part->comp, pose.scale));
    eng::Vec3 p;
    eng::Quat q;
    collider_world(*part->comp, pose, p, q);
    // Children sit relative to the centre of mass: with an unrotated body at (0, 0.5, 0), a part
    // at (0, 2, 0) is placed at (0, 1.5, 0). The child index matches the index in parts, which
    // collect_contacts uses to turn a contact back into a collider.
    compound->addChildShape(to_bt(inv * (p - bp), inv * q), shapes.back().get());
    part->child = static_cast<int>(i);
  }

  set_body_in_world(b, false);
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo ci(b.mass, nullptr, compound.get());
    ci.m_startWorldTransform = to_bt(bp, bq);
    ci.m_friction = 0.4f;
    ci.m_restitution = 0.0f;
    ci.m_linearDamping = std::clamp(b.comp->linear_damping, 0.0f, 1.0f);
    ci.m_angularDamping = std::clamp(b.comp->angular_damping, 0.0f, 1.0f);
    b.body = std::make_unique<btRigidBody>(ci);
    b.body->setUserPointer(static_cast<Tag*>(&b));
    b.body->setActivationState(DISABLE_DEACTIVATION);
    b.body->setLinearVelocity(to_bt(b.comp->velocity));
    b.written = false;
  } else {
    // The same btRigidBody stays, so its velocity and any rig built on it survive the new shape.
    b.body->setCollisionShape(compound.get());
  }
  // The body uses the new compound by now, so the old one can go, then the parts' old shapes, and
  // last the retired ones.
  b.compound = std::move(compound);
  b.pushed = false;
  for (std::size_t i = 0; i < b.parts.size(); ++i) b.parts[i]->shape = std::move(shapes[i]);
  b.retired.clear();
  for (ColliderRec* t : b.triggers)
    if (t->own) {
      t->own->setIgnoreCollisionCheck(b.body.get(), true);
      b.body->setIgnoreCollisionCheck(t->own.get(), true);
    }
  b.kinematic = b.comp->is_kinematic();
  b.ever_dynamic = b.ever_dynamic || !b.kinematic;
  apply_mass(b);
  set_body_in_world(b, true);
  if (b.rig) b.rig->set_active(!b.kinematic);
}

void BulletWorld::set_body_in_world(BodyRec& b, bool in) {
  // Does nothing before the body is built or when it is already where it should be, so callers
  // need not check.
  if (!b.body || in == b.in_world) return;
  b.in_world = in;
  if (in)
    world_->addRigidBody(b.body.get(), b.group(), mask_for(b.group()));
  else
    world_->removeRigidBody(b.body.get());
}

// Mass, inertia and flags for the current kinematic state (a kinematic body has no mass).
void BulletWorld::apply_mass(BodyRec& b) {
  btRigidBody& rb = *b.body;
  if (b.kinematic) {
    // setMassProps with zero mass marks the body static, so that flag has to be cleared after it,
    // not before.
    rb.setMassProps(0.0f, btVector3(0, 0, 0));
    rb.setCollisionFlags((rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                         ~btCollisionObject::CF_STATIC_OBJECT);
  } else {
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    btVector3 inertia(0, 0, 0);
    // With no child shapes the inertia stays zero, which Bullet takes as a body that does not
    // rotate.
    if (b.compound && b.compound->getNumChildShapes() > 0)
      b.compound->calculateLocalInertia(b.mass, inertia);
    rb.setMassProps(b.mass, inertia);
  }
  rb.updateInertiaTensor();
  rb.setActivationState(DISABLE_DEACTIVATION);
}

void BulletWorld::apply_kinematic(BodyRec& b) {
  const bool k = b.comp->is_kinematic();
  if (k == b.kinematic && b.in_world) return;
  unpresent(b);  // freeze where physics has it, not where it was drawn
  b.kinematic = k;
  if (!k) b.ever_dynamic = true;
  set_body_in_world(b, false);
  btRigidBody& rb = *b.body;
  eng::Vec3 p;
  eng::Quat q;
  body_frame(b, p, q);
  const btTransform t = to_bt(p, q);
  rb.setWorldTransform(t);
  // Bullet works out a kinematic body's velocity from the gap between this pose and the current
  // one; with both equal it starts at rest.
  rb.setInterpolationWorldTransform(t);
  b.pushed = false;
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
  rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  rb.clearForces();
  // Must come before the body is added again: addRigidBody gives world gravity only to bodies that
  // are neither static nor kinematic at that moment.
  apply_mass(b);
  if (k) {
    b.comp->velocity = eng::Vec3(0.0f);
    b.comp->angular_velocity = eng::Vec3(0.0f);
  }
  rb.setActivationState(DISABLE_DEACTIVATION);
  // Physics and the object agree now: a later move of the object is a teleport.
  const Pose pose = world_pose(b.comp->object());
  b.written_position = pose.position;
  b.written_rotation = pose.rotation;
  b.written = true;
  set_body_in_world(b, true);
  if (b.rig) b.rig->set_active(!k);
}

// ----------------------------------------------------------------------------------- vehicle

BodyRec* BulletWorld::ready_body(const eng::RigidBody& b) {
  // A vehicle may be attached before the first step, when the Bullet body does not exist yet, so
  // waiting changes are settled now. Null means b is not registered.
  if (topology_dirty_) resolve();
  BodyRec* r = find_body(b);
  return r && r->body ? r : nullptr;
}

VehicleRig* BulletWorld::rig_of(const veh::VehicleController& vc) const {
  for (auto& r : rigs_)
    if (r->owner() == &vc) return r.get();
  return nullptr;
}

VehicleRig* BulletWorld::attach_vehicle(const veh::VehicleController& owner, eng::RigidBody& b,
                                        const std::vector<WheelSetup>& wheels,
                                        const RigTuning& tuning, float mass) {
  BodyRec* r = ready_body(b);
  if (!r) return nullptr;
  // One rig per controller and one per body: the first call drops this controller's rig wherever
  // it is, the second drops another controller's rig on this body.
  detach_vehicle(owner);
  destroy_rig(*r);
  // Kept in the record too, so a later rebuild_body uses this mass and not the one from
  // registration.
  r->mass = std::max(1.0f, mass);
  b.mass = r->mass;
  apply_mass(*r);
  // The vehicle models its own drag and rolling resistance.
  b.linear_damping = 0.0f;
  r->body->setDamping(0.0f, std::clamp(b.angular_damping, 0.0f, 1.0f));
  rigs_.push_back(std::make_unique<VehicleRig>(*world_, *r->body, wheels, tuning, r->mass, &owner));
  r->rig = rigs_.back().get();
  r->rig->set_active(!r->kinematic);
  // rigs_ owns the rig, so the pointer is good only until the vehicle is detached or attached
  // again, the body is removed or the world ends.
  return r->rig;
}

void BulletWorld::destroy_rig(BodyRec& b) {
  if (!b.rig) return;
  VehicleRig* rig = b.rig;
  // Cleared before the erase frees the rig, so the record is not left with a dangling pointer.
  b.rig = nullptr;
  rigs_.erase(std::remove_if(rigs_.begin(), rigs_.end(),
                             [&](const std::unique_ptr<VehicleRig>& r) { return r.get() == rig; }),
              rigs_.end());
}

void BulletWorld::detach_vehicle(const veh::VehicleController& vc) {
  for (auto& [k, b] : bodies_)
    if (b->rig && b->rig->owner() == &vc) destroy_rig(*b);
}

}  // namespace phys
