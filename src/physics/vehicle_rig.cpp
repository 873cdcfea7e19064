#include "physics/vehicle_rig.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "physics/bullet_world.h"

namespace phys {

// Casts the wheel rays. Wheels stand only on solid things other than the bus, and only on faces
// that are floor-like: a wall face hit by a wheel ray counts as air, so a wheel cannot climb it.
class VehicleRig::Caster : public btVehicleRaycaster {
 public:
  Caster(btDynamicsWorld& w, const btCollisionObject* self) : world_(&w), self_(self) {}

  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      const btCollisionObject* self;
      Callback(const btVector3& a, const btVector3& b, const btCollisionObject* s)
          : ClosestRayResultCallback(a, b), self(s) {
        m_collisionFilterGroup = kDynamicBody;
        m_collisionFilterMask = kStaticSolid | kDynamicBody | kKinematicBody;
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
      }
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self || !o->hasContactResponse()) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
      }
    } cb(from, to, self_);
    const int wheel = calls_++ % wheels_;
    hits_.resize(wheels_, nullptr);
    hits_[wheel] = nullptr;
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
    btVector3 n = cb.m_hitNormalWorld.normalized();
    if (!body || n.y() < kFloorNormal) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = n;
    result.m_distFraction = cb.m_closestHitFraction;
    hits_[wheel] = body;
    return const_cast<btRigidBody*>(body);
  }

  void set_wheels(int n) { wheels_ = n > 0 ? n : 1; }
  const btCollisionObject* hit(int wheel) const {
    return wheel >= 0 && wheel < static_cast<int>(hits_.size()) ? hits_[wheel] : nullptr;
  }

 private:
  static constexpr float kFloorNormal = 0.55f;  // about 57 degrees: steeper is a wall
  btDynamicsWorld* world_;
  const btCollisionObject* self_;
  int wheels_ = 1;
  unsigned calls_ = 0;
  std::vector<const btCollisionObject*> hits_;
};

VehicleRig::VehicleRig(btDynamicsWorld& world, btRigidBody& chassis,
                       const std::vector<WheelSetup>& wheels, const RigTuning& t, float mass,
                       const veh::VehicleController* owner)
    : world_(&world), chassis_(&chassis), owner_(owner) {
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
