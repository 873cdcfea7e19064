/*
 * Builds local and world matrices from position, rotation and scale, and turns world poses back
 * into local values. The local fields are the source; matrices are brought up to date only when
 * read. cached_world climbs to the root first, and each transform compares its parent's id and
 * version with those it last used, so a change higher up reaches descendants without marking them.
 */
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/engine.h"

namespace eng {

const Mat4& Transform::cached_local(bool& changed) const {
  // The local fields can be written directly with no notice given, so the cache compares them with
  // its own copies.
  changed = !cache_.built || cache_.position != local_position ||
            cache_.rotation != local_rotation || cache_.scale != local_scale;
  if (changed) {
    cache_.position = local_position;
    cache_.rotation = local_rotation;
    cache_.scale = local_scale;
    // Scale applies first, then rotation, then the move: with scale 2, no rotation and position
    // (5,0,0), the point (1,0,0) lands on (7,0,0).
    Mat4 m = glm::translate(Mat4(1.0f), local_position);
    m *= glm::mat4_cast(local_rotation);
    cache_.local = glm::scale(m, local_scale);
    cache_.built = true;
  }
  return cache_.local;
}

const Mat4& Transform::cached_world() const {
  bool changed = false;
  const Mat4& local = cached_local(changed);
  const GameObject* p = owner_->parent();
  if (!p) {
    // Parent id 0 stands for no parent, so an object that has just become a root is rebuilt once.
    if (changed || cache_.parent_id != 0) {
      cache_.world = local;
      cache_.parent_id = 0;
      ++cache_.version;
    }
    return cache_.world;
  }
  const Transform& pt = p->transform();
  // This must come before the version test, as it is what raises the parent's version.
  const Mat4& parent_world = pt.cached_world();
  if (changed || cache_.parent_id != p->id() || cache_.parent_version != pt.cache_.version) {
    cache_.world = parent_world * local;
    cache_.parent_id = p->id();
    cache_.parent_version = pt.cache_.version;
    ++cache_.version;
  }
  return cache_.world;
}

Mat4 Transform::local_matrix() const {
  bool changed = false;
  return cached_local(changed);
}

Mat4 Transform::world_matrix() const {
  return cached_world();
}

Vec3 Transform::position() const {
  const GameObject* p = owner_->parent();
  if (!p) return local_position;
  return Vec3(p->transform().cached_world() * Vec4(local_position, 1.0f));
}

Quat Transform::rotation() const {
  Quat q = local_rotation;
  // Multiplies the rotations themselves, so scale in the parents does not disturb the result.
  for (const GameObject* p = owner_->parent(); p; p = p->parent())
    q = p->transform().local_rotation * q;
  return q;
}

void Transform::set_position(const Vec3& world) {
  const GameObject* p = owner_->parent();
  if (!p) {
    local_position = world;
    return;
  }
  local_position = Vec3(glm::inverse(p->transform().world_matrix()) * Vec4(world, 1.0f));
}

void Transform::set_rotation(const Quat& world) {
  const GameObject* p = owner_->parent();
  local_rotation = p ? glm::normalize(glm::inverse(p->transform().rotation()) * world) : world;
}

void Transform::set_euler(const Vec3& d) {
  local_rotation = Quat(glm::radians(d));
}

Vec3 Transform::forward() const {
  return rotation() * Vec3(0, 0, -1);
}
Vec3 Transform::right() const {
  return rotation() * Vec3(1, 0, 0);
}
Vec3 Transform::up() const {
  return rotation() * Vec3(0, 1, 0);
}

void Transform::rotate_self(int axis, float degrees) {
  Vec3 a(0.0f);
  // An axis outside 0 to 2 falls back to 1, the Y axis.
  a[axis < 0 || axis > 2 ? 1 : axis] = 1.0f;
  // Multiplying on the right turns about the object's own axes; rotate_around multiplies on the
  // left for world axes.
  local_rotation = glm::normalize(local_rotation * glm::angleAxis(glm::radians(degrees), a));
}

void Transform::rotate_around(const Vec3& point, const Vec3& axis, float degrees) {
  // No turn is no change: renormalising a pose again and again walks it by a last bit to and fro,
  // which would make a stopped orbit redraw a still picture every frame.
  if (degrees == 0.0f || glm::length(axis) < 1e-6f) return;
  Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  Vec3 pos = position();
  Quat rot = rotation();
  // With point (1,0,0), position (2,0,0) and 90 degrees about Y, the offset (1,0,0) becomes
  // (0,0,-1) and the object lands on (1,0,-1).
  set_position(point + q * (pos - point));
  set_rotation(glm::normalize(q * rot));
}

void Transform::look_at(const Vec3& point, const Vec3& world_up) {
  Vec3 d = point - position();
  if (glm::length(d) < 1e-6f) return;
  d = glm::normalize(d);
  Vec3 up = world_up;
  // An up vector almost parallel to the view leaves the roll undefined, as when looking straight
  // down with Y up, so Z takes its place.
  if (std::abs(glm::dot(d, glm::normalize(up))) > 0.9999f) up = Vec3(0, 0, 1);
  set_rotation(glm::quatLookAt(d, up));
}

}  // namespace eng
