// Small conversions between the engine's GLM types and Bullet's, and the world pose of an object
// computed without building matrices (the physics layer asks for it every step).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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

// Parents that only move their children (no turn, no scale: folders, most level roots) just add
// their offset, which is what the whole formula gives for them, exactly.
inline Pose world_pose(const eng::GameObject& o) {
  const eng::Transform& t = o.transform();
  Pose p{t.local_position, t.local_rotation, t.local_scale};
  for (const eng::GameObject* a = o.parent(); a; a = a->parent()) {
    const eng::Transform& at = a->transform();
    if (at.local_rotation == eng::Quat(1.0f, 0.0f, 0.0f, 0.0f) &&
        at.local_scale == eng::Vec3(1.0f)) {
      p.position += at.local_position;
      continue;
    }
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
// The objects watched are ones nothing else touches, so they are cold in the cache: the state is
// kept inline (no separate allocation for the usual shallow hierarchies), and prefetch() starts
// fetching the object so that a caller can look at several at once.
class PoseWatch {
 public:
  void capture(const eng::GameObject& o);
  bool changed() const;
  [[gnu::always_inline]] void prefetch() const;

 private:
  struct Link {
    const eng::GameObject* parent;  // of the object this link is about
    eng::Vec3 position;
    eng::Quat rotation;
    eng::Vec3 scale;
  };
  static constexpr std::size_t kInline = 3;
  const Link& link(std::size_t i) const { return i < kInline ? near_[i] : far_[i - kInline]; }

  const eng::GameObject* object_ = nullptr;
  std::size_t count_ = 0;
  std::array<Link, kInline> near_{};
  std::vector<Link> far_;  // links past the first kInline, for deep hierarchies
};

inline void PoseWatch::capture(const eng::GameObject& o) {
  object_ = &o;
  count_ = 0;
  far_.clear();
  for (const eng::GameObject* a = &o; a; a = a->parent(), ++count_) {
    const eng::Transform& t = a->transform();
    const Link l{a->parent(), t.local_position, t.local_rotation, t.local_scale};
    if (count_ < kInline)
      near_[count_] = l;
    else
      far_.push_back(l);
  }
}

inline bool PoseWatch::changed() const {
  // Bit for bit: a few wide compares instead of ten float ones (a -0 for a 0 reads as a move,
  // which only re-places the collider where it was).
  auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  const eng::GameObject* a = object_;
  for (std::size_t i = 0; i < count_; ++i) {
    const Link& l = link(i);
    const eng::Transform& t = a->transform();
    if (a->parent() != l.parent || !same(t.local_position, l.position) ||
        !same(t.local_rotation, l.rotation) || !same(t.local_scale, l.scale))
      return true;
    a = l.parent;
  }
  return false;
}

// Inlined by force: the compiler counts a prefetch as no effect, so an out-of-line helper made
// of prefetches is dropped whole.
[[gnu::always_inline]] inline void prefetch_pose(const eng::GameObject* a) {
  if (!a) return;
  // Its local pose and, just before it, its parent pointer.
  const char* o = reinterpret_cast<const char*>(a);
  const std::ptrdiff_t at = reinterpret_cast<const char*>(&a->transform()) - o;
  __builtin_prefetch(o + (at >= 32 ? at - 32 : 0));
  __builtin_prefetch(o + at + 36);
}

[[gnu::always_inline]] inline void PoseWatch::prefetch() const {
  prefetch_pose(object_);
  if (count_ > 0) prefetch_pose(near_[0].parent);
}

}  // namespace phys
