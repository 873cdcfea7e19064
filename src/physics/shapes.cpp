/*
 * Builds the Bullet shape for a collider at a given scale and hands its ownership to the caller.
 * Sizes are taken as absolute values, so a mirrored scale gives the same shape, and radii and half
 * extents are floored at kMinHalf so that a flat collider keeps some thickness. Boxes and
 * cylinders then get their margin from fit_margin. The collider's centre offset is not applied
 * here.
 */
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

#include "physics/bullet_world.h"

namespace phys {

namespace {
constexpr float kMinHalf = 0.005f;
constexpr float kMargin = 0.04f;

// Box and cylinder margins lie inside the shape (setMargin keeps the outer size); thin shapes
// get a thinner margin so their rounded edges stay small.
void fit_margin(btConvexInternalShape& s, float smallest_half) {
  // A half size of 0.05 gives a margin of 0.025; from 0.08 up it stays at kMargin.
  s.setMargin(std::min(kMargin, std::max(0.001f, smallest_half * 0.5f)));
}
}  // namespace

std::unique_ptr<btCollisionShape> make_shape(const eng::Collider& c, const eng::Vec3& scale) {
  const eng::Vec3 s = glm::abs(scale);
  const eng::Vec3 size = glm::abs(c.size) * s;
  switch (c.shape) {
    case eng::ColliderShape::Box: {
      const eng::Vec3 h = glm::max(size * 0.5f, eng::Vec3(kMinHalf));
      auto box = std::make_unique<btBoxShape>(to_bt(h));
      fit_margin(*box, std::min({h.x, h.y, h.z}));
      return box;
    }
    case eng::ColliderShape::Sphere: {
      // A sphere stays round under uneven scale, so the largest axis decides.
      const float r = std::max(kMinHalf, std::abs(c.size.x) * 0.5f * std::max({s.x, s.y, s.z}));
      return std::make_unique<btSphereShape>(r);
    }
    case eng::ColliderShape::Capsule: {
      const float r = std::max(kMinHalf, std::abs(c.size.x) * 0.5f * std::max(s.x, s.z));
      const float h = std::abs(c.size.y) * s.y;
      // Bullet wants the height between the cap centres: a total of 2 with radius 0.5 passes 1.
      // When the caps alone exceed the total, 0 leaves a sphere.
      return std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2.0f * r));
    }
    case eng::ColliderShape::Cylinder: {
      const float r = std::max(kMinHalf, std::abs(c.size.x) * 0.5f * std::max(s.x, s.z));
      const float hh = std::max(kMinHalf, std::abs(c.size.y) * 0.5f * s.y);
      auto cyl = std::make_unique<btCylinderShape>(btVector3(r, hh, r));
      fit_margin(*cyl, std::min(r, hh));
      return cyl;
    }
  }
  return std::make_unique<btSphereShape>(0.5f);
}

}  // namespace phys
