/*
 * Swings four limbs by the ground distance covered since the last frame, not by time, so a faster
 * walk swings them faster. Start finds the limbs by name and records the position that Update
 * first measures from.
 */
#include "props/walk_cycle.h"

#include <cmath>

namespace props {

namespace {

// Depth first: a match deep inside an earlier child wins over a later sibling.
eng::GameObject* find_part(eng::GameObject& root, const char* name) {
  for (eng::GameObject* c : root.children()) {
    if (c->name() == name) return c;
    if (eng::GameObject* f = find_part(*c, name)) return f;
  }
  return nullptr;
}

}  // namespace

void WalkCycle::Start() {
  const char* names[4] = {"leg_l", "leg_r", "arm_l", "arm_r"};
  for (int i = 0; i < 4; ++i) limbs_[i] = find_part(object(), names[i]);
  last_ = object().transform().position();
  started_ = true;
}

void WalkCycle::Update() {
  if (!started_) return;
  const eng::Vec3 now = object().transform().position();
  const float moved = glm::length(eng::Vec2(now.x - last_.x, now.z - last_.z));
  last_ = now;
  if (moved > 1e-4f)
    phase_ = std::fmod(phase_ + moved / stride, 1.0f);
  else
    phase_ *= 0.9f;  // settle towards the rest pose
  // A phase of 0.25 gives the full swing_degrees; a frame without movement gives 0.
  const float swing = std::sin(phase_ * 6.2831853f) * swing_degrees * (moved > 1e-4f ? 1.0f : 0.0f);
  const float sign[4] = {1.0f, -1.0f, -1.0f, 1.0f};  // legs opposite, arms against the legs
  for (int i = 0; i < 4; ++i)
    if (limbs_[i]) limbs_[i]->transform().set_euler({swing * sign[i], 0.0f, 0.0f});
}

}  // namespace props
