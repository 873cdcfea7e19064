#include "levels/roadside_knock.h"

#include <algorithm>
#include <cmath>

#include "driving/result_card.h"
#include "platform/vehicle.h"

namespace levels {

namespace {

// The player's bus that a collider belongs to, if any (its body carries the vehicle).
eng::GameObject* bus_of(eng::GameObject& o) {
  for (eng::GameObject* p = &o; p; p = p->parent())
    if (p->get<veh::VehicleController>()) return p;
  return nullptr;
}

}  // namespace

void Knockable::OnTriggerEnter(eng::GameObject& other) {
  if (knocked_) return;
  eng::GameObject* bus = bus_of(other);
  if (!bus) return;
  knocked_ = true;
  if (auto* record = bus->get<driving::DriveRecord>()) ++record->bumps;
  // Away from the bus, across the way it drives: a glancing blow tips it off to the side.
  const eng::Vec3 at = object().transform().position(), from = bus->transform().position();
  eng::Vec3 away = at - from;
  away.y = 0.0f;
  if (glm::length(away) < 0.01f) away = bus->transform().forward();
  away.y = 0.0f;
  away = glm::normalize(away);
  axis_ = glm::normalize(glm::cross(eng::Vec3(0.0f, 1.0f, 0.0f), away));
  upright_ = object().transform().rotation();
}

void Knockable::Update() {
  if (!knocked_ || t_ >= fall_seconds) return;
  t_ = std::min(fall_seconds, t_ + static_cast<float>(engine().time().delta_time()));
  // Slow at first, then faster, as a falling pole does; it ends lying at 85 degrees.
  const float k = t_ / fall_seconds;
  const float angle = glm::radians(85.0f) * k * k;
  object().transform().set_rotation(glm::angleAxis(angle, axis_) * upright_);
}

Knockable& make_knockable(eng::GameObject& prop, eng::Vec3 size) {
  auto& col = prop.add<eng::Collider>(eng::ColliderShape::Box, size, true);
  col.center = {0.0f, size.y * 0.5f, 0.0f};
  return prop.add<Knockable>();
}

}  // namespace levels
