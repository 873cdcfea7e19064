// The world's step: poses in from the engine, the Bullet step, contacts out, poses back, and
// the interpolated poses shown between steps.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "physics/bullet_world.h"

namespace phys {

namespace {

constexpr int kHotSteps = 100;  // a static collider that moved is checked every step for 2 s
constexpr float kTeleportSpeed = 60.0f;  // m/s: a kinematic jump faster than this is a teleport

// Bullet's bodies have gone cold since the last step (the frame ran in between): start fetching
// every body's pose before the loop needs them one by one. (Fetching the objects too was no
// faster: too many misses in flight at once.)
void prefetch_poses(const std::vector<BodyRec*>& bodies) {
  for (BodyRec* b : bodies) {
    if (!b->in_world) continue;
    const char* pose = reinterpret_cast<const char*>(&b->body->getWorldTransform());
    __builtin_prefetch(pose);
    __builtin_prefetch(pose + sizeof(btTransform) - 1);
  }
}

// Kinematic bodies go where their objects are; Bullet derives their velocity from the move.
// The pose Bullet has is kept beside it, so that it need not be read back from its matrix.
void push_kinematic(BodyRec& b, btRigidBody& rb, const eng::Vec3& p, const eng::Quat& q,
                    float teleport) {
  if (!b.pushed) {
    const btTransform& cur = rb.getWorldTransform();
    b.pushed_position = to_glm(cur.getOrigin());
    b.pushed_rotation = to_glm(cur.getRotation());
    b.pushed = true;
  }
  const bool turn = turned(q, b.pushed_rotation);
  if (turn || moved(p, b.pushed_position)) {
    // Written in place: a temporary copied in costs a store-forwarding stall per row. A car
    // on a straight keeps its basis: only a turn past the threshold rewrites it.
    btTransform& t = rb.getWorldTransform();
    if (turn) {
      b.pushed_rotation = glm::normalize(q);
      t.setRotation(to_bt(b.pushed_rotation));
    }
    t.setOrigin(to_bt(p));
    const eng::Vec3 jump = p - b.pushed_position;
    if (glm::dot(jump, jump) > teleport * teleport) rb.setInterpolationWorldTransform(t);
    b.pushed_position = p;
  }
}

// Game code put the object somewhere: the body goes there, its velocity as it was.
void place_body(BodyRec& b, btRigidBody& rb, const Pose& pose, const eng::Vec3& p,
                const eng::Quat& q) {
  const btTransform t = to_bt(p, q);
  rb.setWorldTransform(t);
  rb.setInterpolationWorldTransform(t);
  b.written_position = b.step_position = b.prev_position = pose.position;
  b.written_rotation = b.step_rotation = b.prev_rotation = pose.rotation;
  b.written = b.has_step = true;
  if (b.rig) b.rig->vehicle().resetSuspension();
}

// A body's own triggers follow it.
void move_triggers(BodyRec& b, btCollisionWorld& world) {
  for (ColliderRec* t : b.triggers) {
    if (!t->own) continue;
    eng::Vec3 tp;
    eng::Quat tq;
    collider_world(*t->comp, world_pose(*t->object), tp, tq);
    t->own->setWorldTransform(to_bt(tp, tq));
    world.updateSingleAabb(t->own.get());
  }
}

}  // namespace

// --------------------------------------------------------------------------------------- step

void BulletWorld::sync_in(double dt) {
  const float teleport = static_cast<float>(std::max(2.0, kTeleportSpeed * dt));
  prefetch_poses(body_order_);
  for (BodyRec* b : body_order_) {
    if (!b->in_world) continue;
    btRigidBody& rb = *b->body;
    const Pose pose = world_pose(*b->object);
    const eng::Vec3& com = b->comp->center_of_mass;
    const eng::Vec3 p =
        com == eng::Vec3(0.0f) ? pose.position : pose.position + pose.rotation * com;
    const eng::Quat& q = pose.rotation;
    if (b->kinematic) {
      push_kinematic(*b, rb, p, q, teleport);
    } else if (!b->written || moved(pose.position, b->written_position) ||
               turned(pose.rotation, b->written_rotation)) {
      place_body(*b, rb, pose, p, q);
    }
    move_triggers(*b, *world_);
  }

  // Static colliders rarely move (barriers, a passing train): look at a slice of them each step
  // and every step at those that moved lately.
  for (std::size_t i = 0; i < hot_.size();) {
    ColliderRec* r = hot_[i];
    Watched& w = watched_[r->watch_index];
    if (w.watch.changed()) {
      place_own_object(*r);
      w.hot_steps = kHotSteps;
    }
    if (--w.hot_steps <= 0) {
      hot_[i] = hot_.back();
      hot_.pop_back();
    } else {
      ++i;
    }
  }
  const std::size_t n = watched_.size();
  const std::size_t slice = watch_slice();
  const std::size_t c = watch_cursor_ < n ? watch_cursor_ : 0;
  auto at = [&](std::size_t k) -> Watched& { return watched_[c + k < n ? c + k : c + k - n]; };
  // The watched objects are touched by nothing else, so they are cold: fetch the whole slice's
  // objects first and only then look, so that the misses overlap instead of queueing.
  for (std::size_t k = 0; k < slice; ++k) at(k).watch.prefetch();
  for (std::size_t k = 0; k < slice; ++k) {
    Watched& w = at(k);
    if (w.hot_steps > 0 || !w.watch.changed()) continue;
    place_own_object(*w.rec);
    w.hot_steps = kHotSteps;
    hot_.push_back(w.rec);
  }
  if (n > 0) watch_cursor_ = c + slice < n ? c + slice : c + slice - n;
}

std::size_t BulletWorld::watch_slice() const {
  const std::size_t n = watched_.size();
  return std::min(n, std::max<std::size_t>(8, n / 8));
}

void BulletWorld::collect_contacts(std::vector<eng::ContactEvent>& out) {
  auto side = [](const btCollisionObject* o, int index) -> const ColliderRec* {
    auto* tag = static_cast<const Tag*>(o->getUserPointer());
    if (!tag) return nullptr;
    if (tag->kind == Tag::Collider) return static_cast<const ColliderRec*>(tag);
    auto* b = static_cast<const BodyRec*>(tag);
    if (b->parts.empty()) return nullptr;
    if (index < 0 || index >= static_cast<int>(b->parts.size())) index = 0;
    return b->parts[static_cast<std::size_t>(index)];
  };
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    int last0 = -2, last1 = -2;
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.m_index0 == last0 && pt.m_index1 == last1) continue;
      last0 = pt.m_index0;
      last1 = pt.m_index1;
      const ColliderRec* a = side(m->getBody0(), pt.m_index0);
      const ColliderRec* b = side(m->getBody1(), pt.m_index1);
      if (!a || !b) continue;
      if (a->owner && a->owner == b->owner) continue;  // parts of one body
      tracker_.touch(a, b);
    }
  }
  tracker_.finish(out);
}

void BulletWorld::write_back() {
  for (BodyRec* b : body_order_) {
    if (!b->in_world) continue;
    btRigidBody& rb = *b->body;
    if (!b->kinematic) {
      const btTransform& t = rb.getWorldTransform();
      const eng::Quat q = glm::normalize(to_glm(t.getRotation()));
      const eng::Vec3 p = to_glm(t.getOrigin()) - q * b->comp->center_of_mass;
      eng::Transform& tr = b->comp->object().transform();
      tr.set_position(p);
      tr.set_rotation(q);
      const Pose pose = world_pose(b->comp->object());
      b->written_position = pose.position;
      b->written_rotation = pose.rotation;
      b->written = true;
      b->prev_position = b->has_step ? b->step_position : pose.position;
      b->prev_rotation = b->has_step ? b->step_rotation : pose.rotation;
      b->step_position = pose.position;
      b->step_rotation = pose.rotation;
      b->has_step = true;
    }
    // The velocity the body moved with in the last substep. (Right after a step the dynamic
    // velocity already holds impulses for the next one, e.g. a vehicle's springs against gravity,
    // which would show a bus at rest as rolling.)
    b->comp->velocity = to_glm(rb.getInterpolationLinearVelocity());
    b->comp->angular_velocity = to_glm(rb.getInterpolationAngularVelocity());
  }
}

void BulletWorld::present(double alpha) {
  alpha = std::clamp(alpha, 0.0, 1.0);
  for (BodyRec* b : body_order_) {
    if (!b->in_world || b->kinematic || !b->has_step) continue;
    // Moved by code since physics or the last frame put it somewhere: a teleport for the next
    // step to take, not to be drawn over.
    const Pose now = world_pose(b->comp->object());
    if (moved(now.position, b->written_position) || turned(now.rotation, b->written_rotation)) {
      b->presented = false;
      continue;
    }
    unpresent(*b);
    const float a = static_cast<float>(alpha);
    const eng::Vec3 p = glm::mix(b->prev_position, b->step_position, a);
    const eng::Quat q = glm::slerp(b->prev_rotation, b->step_rotation, a);
    eng::Transform& tr = b->comp->object().transform();
    tr.set_position(p);
    tr.set_rotation(q);
    const Pose shown = world_pose(b->comp->object());
    b->shown_position = b->written_position = shown.position;
    b->shown_rotation = b->written_rotation = shown.rotation;
    b->presented = any_presented_ = true;
  }
}

void BulletWorld::unpresent(BodyRec& b) {
  if (!b.presented) return;
  b.presented = false;
  const Pose now = world_pose(b.comp->object());
  // Moved by code since it was shown: leave it there, the next step takes it as a teleport.
  if (moved(now.position, b.shown_position) || turned(now.rotation, b.shown_rotation)) return;
  eng::Transform& tr = b.comp->object().transform();
  tr.set_position(b.step_position);
  tr.set_rotation(b.step_rotation);
  const Pose back = world_pose(b.comp->object());
  b.written_position = back.position;
  b.written_rotation = back.rotation;
}

void BulletWorld::unpresent() {
  if (!any_presented_) return;
  any_presented_ = false;
  for (BodyRec* b : body_order_) unpresent(*b);
}

void BulletWorld::step(double dt, std::vector<eng::ContactEvent>& out) {
  if (dt <= 0) return;
  unpresent();
  if (topology_dirty_) resolve();
  sync_in(dt);
  substep_ = static_cast<float>(dt / cfg_.substeps);
  // A hair over dt, so float rounding never drops a substep; the excess is clamped away.
  world_->stepSimulation(static_cast<btScalar>(dt * 1.0001), cfg_.substeps, substep_);
  write_back();
  collect_contacts(out);
}

}  // namespace phys
