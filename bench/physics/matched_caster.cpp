/*
 * Finds what a wheel's ray meets first among the solid boxes along it. castRay stores the ray and
 * clears the last result, the broadphase feeds candidates to test, test reduces their shapes to
 * boxes, and box keeps the nearest hit in best_, fraction_ and normal_. Since that state lives in
 * the caster, one caster serves one ray at a time.
 */
#include "matched_caster.h"

#include <algorithm>
#include <cmath>

namespace benchphys {

void* SlabCaster::castRay(const btVector3& from, const btVector3& to,
                          btVehicleRaycasterResult& result) {
  from_ = from;
  to_ = to;
  best_ = nullptr;
  // Hits lie between 0 and 1, so 2 lets the first one through.
  fraction_ = 2.0f;
  struct Candidates : btBroadphaseRayCallback {
    SlabCaster* c;
    Candidates(SlabCaster* caster, const btVector3& a, const btVector3& b) : c(caster) {
      const btVector3 dir = (b - a).normalized();
      for (int i = 0; i < 3; ++i) {
        m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
        m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
      }
      m_lambda_max = dir.dot(b - a);
    }
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (o != c->self_ && o->hasContactResponse() && (proxy->m_collisionFilterGroup & c->solid_))
        c->test(o);
      return true;
    }
  } candidates(this, from, to);
  world_->getBroadphase()->rayTest(from, to, candidates);
  // Only the nearest hit is judged: if its face leans more than about 57 degrees from level, the
  // wheel is in the air, with no look behind it.
  if (!best_ || normal_.y() < 0.55f) return nullptr;
  result.m_hitPointInWorld = from.lerp(to, fraction_);
  result.m_hitNormalInWorld = normal_;
  result.m_distFraction = fraction_;
  return best_;
}

void SlabCaster::test(btCollisionObject* o) {
  btRigidBody* body = btRigidBody::upcast(o);
  if (!body) return;
  const btCollisionShape* shape = o->getCollisionShape();
  const btTransform& t = o->getWorldTransform();
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      if (compound->getChildShape(i)->getShapeType() == BOX_SHAPE_PROXYTYPE)
        box(body,
            static_cast<const btBoxShape*>(compound->getChildShape(i))->getHalfExtentsWithMargin(),
            t * compound->getChildTransform(i));
  } else if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    box(body, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t);
  }
}

void SlabCaster::box(btRigidBody* body, const btVector3& h, const btTransform& t) {
  const btTransform inv = t.inverse();
  const btVector3 a = inv(from_), d = inv(to_) - a;
  float enter = 0.0f, leave = 1.0f, side = 0.0f;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-9f) {
      if (a[i] < -h[i] || a[i] > h[i]) return;
      continue;
    }
    float t1 = (-h[i] - a[i]) / d[i], t2 = (h[i] - a[i]) / d[i];
    const float s = d[i] > 0.0f ? -1.0f : 1.0f;
    if (t1 > t2) std::swap(t1, t2);
    // The last axis to be entered gives the face that is hit. For a half height of 0.5 and y going
    // from 1 to -1, t1 is 0.25 and the normal points up.
    if (t1 > enter) {
      enter = t1;
      axis = i;
      side = s;
    }
    leave = std::min(leave, t2);
    if (enter > leave) return;
  }
  // The axis stays -1 when the ray starts inside the box, which counts as no hit.
  if (axis < 0 || enter >= fraction_) return;
  btVector3 n(0, 0, 0);
  n[axis] = side;
  best_ = body;
  fraction_ = enter;
  normal_ = (t.getBasis() * n).normalized();
}

}  // namespace benchphys
