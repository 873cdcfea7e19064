#include "physics/vehicle_rig.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "physics/bullet_world.h"

namespace phys {

// Casts the wheel rays. Wheels stand only on solid things other than the bus, and only on faces
// that are floor-like: a wall face hit by a wheel ray counts as air, so a wheel cannot climb it.
// Boxes (the ground, roads, kerbs) are hit exactly: Bullet's general convex ray cast loses
// centimetres on a box a kilometre wide, which makes a standing bus chatter on its springs.
class VehicleRig::Caster : public btVehicleRaycaster {
 public:
  Caster(btDynamicsWorld& w, const btCollisionObject* self) : world_(&w), self_(self) {}

  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    const int wheel = static_cast<int>(calls_++ % static_cast<unsigned>(wheels_));
    hits_.resize(static_cast<std::size_t>(wheels_), nullptr);
    hits_[static_cast<std::size_t>(wheel)] = nullptr;
    from_ = from;
    to_ = to;
    best_ = Hit{};

    struct Candidates : btBroadphaseRayCallback {
      Caster* c;
      Candidates(Caster* caster, const btVector3& a, const btVector3& b) : c(caster) {
        btVector3 dir = (b - a).normalized();
        for (int i = 0; i < 3; ++i) {
          m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
          m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = dir.dot(b - a);
      }
      bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const int solid = kStaticSolid | kDynamicBody | kKinematicBody;
        if (o != c->self_ && o->hasContactResponse() && (proxy->m_collisionFilterGroup & solid))
          c->test(o);
        return true;
      }
    } candidates(this, from, to);
    world_->getBroadphase()->rayTest(from, to, candidates);

    if (!best_.object || best_.normal.y() < kFloorNormal) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, best_.fraction);
    result.m_hitNormalInWorld = best_.normal;
    result.m_distFraction = best_.fraction;
    hits_[static_cast<std::size_t>(wheel)] = best_.object;
    return best_.object;
  }

  void set_wheels(int n) { wheels_ = n > 0 ? n : 1; }
  const btCollisionObject* hit(int wheel) const {
    return wheel >= 0 && wheel < static_cast<int>(hits_.size())
               ? hits_[static_cast<std::size_t>(wheel)]
               : nullptr;
  }

 private:
  struct Hit {
    btRigidBody* object = nullptr;
    float fraction = 2.0f;
    btVector3 normal{0, 1, 0};
  };

  void test(btCollisionObject* o) {
    btRigidBody* body = btRigidBody::upcast(o);
    if (!body) return;
    const btCollisionShape* shape = o->getCollisionShape();
    const btTransform& t = o->getWorldTransform();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        test_shape(body, compound->getChildShape(i), t * compound->getChildTransform(i));
    } else {
      test_shape(body, shape, t);
    }
  }

  void test_shape(btRigidBody* body, const btCollisionShape* shape, const btTransform& t) {
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      box(body, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t);
      return;
    }
    btCollisionWorld::ClosestRayResultCallback cb(from_, to_);
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btTransform a, b;
    a.setIdentity();
    b.setIdentity();
    a.setOrigin(from_);
    b.setOrigin(to_);
    btCollisionWorld::rayTestSingle(a, b, body, shape, t, cb);
    if (cb.hasHit() && cb.m_closestHitFraction < best_.fraction)
      best_ = Hit{body, cb.m_closestHitFraction, cb.m_hitNormalWorld.normalized()};
  }

  // Slab test in the box's frame. A ray that starts inside the box does not hit it.
  void box(btRigidBody* body, const btVector3& h, const btTransform& t) {
    const btTransform inv = t.inverse();
    const btVector3 a = inv(from_), d = inv(to_) - a;
    float enter = 0.0f, leave = 1.0f;
    int axis = -1;
    float side = 0.0f;
    for (int i = 0; i < 3; ++i) {
      if (std::abs(d[i]) < 1e-9f) {
        if (a[i] < -h[i] || a[i] > h[i]) return;
        continue;
      }
      float t1 = (-h[i] - a[i]) / d[i], t2 = (h[i] - a[i]) / d[i];
      const float s = d[i] > 0.0f ? -1.0f : 1.0f;  // the face the ray comes in through
      if (t1 > t2) std::swap(t1, t2);
      if (t1 > enter) {
        enter = t1;
        axis = i;
        side = s;
      }
      leave = std::min(leave, t2);
      if (enter > leave) return;
    }
    if (axis < 0 || enter >= best_.fraction) return;
    btVector3 n(0, 0, 0);
    n[axis] = side;
    best_ = Hit{body, enter, (t.getBasis() * n).normalized()};
  }

  static constexpr float kFloorNormal = 0.55f;  // about 57 degrees: steeper is a wall
  btDynamicsWorld* world_;
  const btCollisionObject* self_;
  int wheels_ = 1;
  unsigned calls_ = 0;
  std::vector<const btCollisionObject*> hits_;
  btVector3 from_, to_;
  Hit best_;
};

VehicleRig::VehicleRig(btDynamicsWorld& world, btRigidBody& chassis,
                       const std::vector<WheelSetup>& wheels, const RigTuning& t, float mass,
                       const veh::VehicleController* owner)
    : world_(&world), chassis_(&chassis), owner_(owner) {
  // A slippery hull: brushing a wall or a kerb stone, the bus slides along it instead of
  // catching and wedging; the tyres, not the body, hold it on the road.
  chassis.setFriction(0.05f);
  caster_ = std::make_unique<Caster>(world, &chassis);
  caster_->set_wheels(static_cast<int>(wheels.size()));
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = t.stiffness;
  tuning.m_suspensionCompression = t.damping_compression;
  tuning.m_suspensionDamping = t.damping_relaxation;
  tuning.m_maxSuspensionTravelCm = t.max_travel_cm;
  tuning.m_frictionSlip = t.friction_slip;
  tuning.m_maxSuspensionForce = t.max_force_per_kg * mass;
  vehicle_ = std::make_unique<btRaycastVehicle>(tuning, &chassis, caster_.get());
  // Our objects: +X right, +Y up, forward is -Z (Bullet's forward axis index is 2 either way;
  // drive direction follows from the wheel axle +X: up x axle = -Z).
  vehicle_->setCoordinateSystem(0, 1, 2);
  const btVector3 down(0, -1, 0), axle(1, 0, 0);
  for (const WheelSetup& w : wheels) {
    btWheelInfo& info =
        vehicle_->addWheel(w.connection, down, axle, w.rest_length, w.radius, tuning, w.front);
    info.m_rollInfluence = t.roll_influence;
    info.m_wheelsDampingCompression = t.damping_compression;
    info.m_wheelsDampingRelaxation = t.damping_relaxation;
  }
  vehicle_->resetSuspension();
}

VehicleRig::~VehicleRig() {
  set_active(false);
}

void VehicleRig::set_active(bool on) {
  if (on == active_) return;
  active_ = on;
  if (on)
    world_->addAction(vehicle_.get());
  else
    world_->removeAction(vehicle_.get());
}

const btCollisionObject* VehicleRig::ground(int wheel) const {
  return caster_->hit(wheel);
}

}  // namespace phys
