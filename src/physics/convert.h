// Small conversions between the engine's GLM types and Bullet's, and the world pose of an object
// computed without building matrices (the physics layer asks for it every step).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/engine.h"

namespace phys {

inline btVector3 to_bt(const eng::Vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline eng::Vec3 to_glm(const btVector3& v) {
  return eng::Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion to_bt(const eng::Quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline eng::Quat to_glm(const btQuaternion& q) {
  return eng::Quat(q.w(), q.x(), q.y(), q.z());
}

// Position, rotation and lossy scale in world space (scale is per-axis, skew ignored).
struct Pose {
  eng::Vec3 position{0.0f};
  eng::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  eng::Vec3 scale{1.0f};
};

inline Pose world_pose(const eng::GameObject& o) {
  const eng::Transform& t = o.transform();
  Pose p{t.local_position, t.local_rotation, t.local_scale};
  for (const eng::GameObject* a = o.parent(); a; a = a->parent()) {
    const eng::Transform& at = a->transform();
    p.position = at.local_position + at.local_rotation * (at.local_scale * p.position);
    p.rotation = at.local_rotation * p.rotation;
    p.scale = at.local_scale * p.scale;
  }
  return p;
}

inline bool moved(const eng::Vec3& a, const eng::Vec3& b) {
  return glm::length(a - b) > 1e-4f;
}
inline bool turned(const eng::Quat& a, const eng::Quat& b) {
  return std::abs(glm::dot(a, b)) < 1.0f - 1e-7f;
}

// A collider's world placement: its object's pose with the collider's centre offset applied.
inline void collider_world(const eng::Collider& c, const Pose& pose, eng::Vec3& p, eng::Quat& q) {
  p = pose.position + pose.rotation * (pose.scale * c.center);
  q = pose.rotation;
}

inline btTransform to_bt(const eng::Vec3& p, const eng::Quat& q) {
  return btTransform(to_bt(glm::normalize(q)), to_bt(p));
}

// The local state of an object and its ancestors, to notice cheaply that a static collider moved.
class PoseWatch {
 public:
  void capture(const eng::GameObject& o);
  bool changed() const;

 private:
  struct Link {
    const eng::GameObject* object;
    const eng::GameObject* parent;
    eng::Vec3 position;
    eng::Quat rotation;
    eng::Vec3 scale;
  };
  std::vector<Link> chain_;
};

inline void PoseWatch::capture(const eng::GameObject& o) {
  chain_.clear();
  for (const eng::GameObject* a = &o; a; a = a->parent()) {
    const eng::Transform& t = a->transform();
    chain_.push_back({a, a->parent(), t.local_position, t.local_rotation, t.local_scale});
  }
}

inline bool PoseWatch::changed() const {
  for (const Link& l : chain_) {
    const eng::Transform& t = l.object->transform();
    if (l.object->parent() != l.parent || t.local_position != l.position ||
        t.local_rotation != l.rotation || t.local_scale != l.scale)
      return true;
  }
  return false;
}

}  // namespace phys
