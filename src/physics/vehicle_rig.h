// The Bullet side of the bus: a btRaycastVehicle on the body's btRigidBody, with a ray caster
// that ignores trigger volumes and the bus itself and does not let the wheels climb walls.
#pragma once

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <memory>
#include <vector>

#include "platform/engine.h"

namespace veh {
class VehicleController;
}

namespace phys {

struct WheelSetup {
  btVector3 connection;  // in the chassis (centre of mass) frame
  float radius = 0.5f;
  float rest_length = 0.35f;
  bool front = false;
};

struct RigTuning {
  float stiffness = 30.0f;  // per unit of chassis mass (Bullet multiplies by the mass)
  float damping_compression = 3.3f;
  float damping_relaxation = 5.5f;
  float friction_slip = 1.6f;    // tyre grip, about a friction coefficient
  float roll_influence = 0.08f;  // keeps a tall bus on its wheels in corners
  float max_travel_cm = 25.0f;
  float max_force_per_kg = 12.0f;  // suspension force cap, per kg of chassis mass
};

class VehicleRig {
 public:
  VehicleRig(btDynamicsWorld& world, btRigidBody& chassis, const std::vector<WheelSetup>& wheels,
             const RigTuning& tuning, float mass, const veh::VehicleController* owner);
  ~VehicleRig();
  VehicleRig(const VehicleRig&) = delete;
  VehicleRig& operator=(const VehicleRig&) = delete;

  // A frozen (kinematic) chassis leaves the world's actions: Bullet's vehicle divides by the
  // chassis mass.
  void set_active(bool on);
  btRaycastVehicle& vehicle() { return *vehicle_; }
  btRigidBody& chassis() { return *chassis_; }
  const veh::VehicleController* owner() const { return owner_; }
  // What each wheel stands on after the last step (null: in the air).
  const btCollisionObject* ground(int wheel) const;

 private:
  class Caster;
  btDynamicsWorld* world_;
  btRigidBody* chassis_;
  const veh::VehicleController* owner_;
  std::unique_ptr<Caster> caster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  bool active_ = false;
};

}  // namespace phys
