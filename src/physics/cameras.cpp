// Cameras of the vehicle package: the chase camera behind the bus and the showroom's orbit.
#include <algorithm>
#include <cmath>

#include "physics/convert.h"
#include "platform/haptics.h"
#include "platform/vehicle.h"

namespace veh {

void ChaseCamera::LateUpdate() {
  if (!target) return;
  if (!haptics && !searched_) {
    searched_ = true;
    auto found = engine().find_components<hap::Haptics>();
    if (!found.empty()) haptics = found.front();
  }
  const float dt = static_cast<float>(engine().time().delta_time());
  const phys::Pose t = phys::world_pose(*target);
  eng::Vec3 fwd = t.rotation * eng::Vec3(0, 0, -1);
  fwd.y = 0.0f;
  // Keep the last heading while the bus points straight up or down (it never should).
  if (glm::length(fwd) > 0.1f) heading_ = glm::normalize(fwd);

  const eng::Vec3 desired = t.position - heading_ * distance + eng::Vec3(0, height, 0);
  // Snap on the first frame and after a jump (re-spawn, reset zones); follow smoothly otherwise.
  if (!placed_ || glm::length(desired - pos_) > 4.0f * (distance + height)) {
    pos_ = desired;
    placed_ = true;
  } else {
    pos_ += (desired - pos_) * (1.0f - std::exp(-stiffness * dt));
  }
  eng::Vec3 shake(0.0f);
  if (haptics && haptics->shake_left() > 0.0f) {
    const float s = haptics->shake_strength() * 0.25f;
    const float k = static_cast<float>(engine().time().unscaled_time());
    shake = eng::Vec3(std::sin(k * 53.0f), std::sin(k * 71.0f + 1.3f), 0.0f) * s;
  }
  transform().set_position(pos_ + shake);
  transform().look_at(t.position + heading_ * look_ahead + eng::Vec3(0, look_height, 0));
}

void OrbitCamera::LateUpdate() {
  if (!target) return;
  if (!held() && auto_spin != 0.0f)
    horizontal += auto_spin * static_cast<float>(engine().time().unscaled_delta());
  horizontal = std::fmod(horizontal, 360.0f);
  vertical = std::clamp(vertical, min_vertical, max_vertical);
  const float h = glm::radians(horizontal), v = glm::radians(vertical);
  const eng::Vec3 center = phys::world_pose(*target).position + eng::Vec3(0, focus_height, 0);
  // Horizontal 0 looks from behind the target (+Z side, target facing -Z); 180 from its front.
  const eng::Vec3 offset(std::sin(h) * std::cos(v), std::sin(v), std::cos(h) * std::cos(v));
  eng::Transform& tr = (rig ? *rig : object()).transform();
  tr.set_position(center + offset * distance);
  tr.look_at(center);
}

void OrbitCamera::on_pointer_down(eng::Vec2 p) {
  last_ = p;
}

void OrbitCamera::on_pointer_drag(eng::Vec2 p) {
  const eng::Vec2 d = p - last_;
  last_ = p;
  const float scale = engine().ui_scale() > 0 ? 1.0f / engine().ui_scale() : 1.0f;
  horizontal -= d.x * drag_speed * scale;
  vertical = std::clamp(vertical + d.y * drag_speed * scale * 0.6f, min_vertical, max_vertical);
}

}  // namespace veh
