// The wheel-ray test our vehicle rig uses, for the bare world set up like ours: the broadphase
// gives the candidates along the ray, solid boxes (and the boxes of compounds) are hit by an exact
// slab test, and a hit on a face steeper than a floor counts as air.
#pragma once

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

namespace benchphys {

class SlabCaster : public btVehicleRaycaster {
 public:
  SlabCaster(btDynamicsWorld& w, const btCollisionObject* self, int solid_groups)
      : world_(&w), self_(self), solid_(solid_groups) {}
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override;

 private:
  void test(btCollisionObject* o);
  void box(btRigidBody* body, const btVector3& half, const btTransform& t);

  btDynamicsWorld* world_;
  const btCollisionObject* self_;
  int solid_;
  btVector3 from_, to_;
  btRigidBody* best_ = nullptr;
  float fraction_ = 2.0f;
  btVector3 normal_{0, 1, 0};
};

}  // namespace benchphys
