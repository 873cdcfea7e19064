/*
 * Plays keyframed position, rotation and scale onto target transforms. One clock serves all
 * tracks: Update advances it, wraps it or holds it at the end of the longest track, and apply()
 * then poses each target.
 */
#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace eng {

// Reads only each track's last key, so keys must be stored in time order.
float Animator::length() const {
  float l = 0;
  for (auto& t : tracks)
    if (!t.keys.empty()) l = std::max(l, t.keys.back().time);
  return l;
}

void Animator::OnEnable() {
  time_ = 0;
  apply();
}

void Animator::Update() {
  const float len = length();
  time_ += static_cast<float>(engine().time().delta_time()) * speed;
  // With a length of 3, a time of 3.2 wraps to 0.2. The len test keeps fmod from dividing by zero,
  // which would give NaN.
  if (loop && len > 0)
    time_ = std::fmod(time_, len);
  else
    time_ = std::min(time_, len);
  apply();
}

void Animator::apply() {
  for (auto& t : tracks) {
    if (!t.target || t.keys.empty()) continue;
    const AnimationKey* a = &t.keys.front();
    const AnimationKey* b = a;
    // The last key already reached wins: with keys at 0, 1 and 3 and a time of 1.5, a is at 1, b
    // at 3 and k is 0.25. Before the first key a and b stay equal, so that key is held.
    for (std::size_t i = 0; i + 1 < t.keys.size(); ++i)
      if (time_ >= t.keys[i].time) {
        a = &t.keys[i];
        b = &t.keys[i + 1];
      }
    if (time_ >= t.keys.back().time) a = b = &t.keys.back();
    const float span = b->time - a->time;
    const float k = span > 0 ? std::clamp((time_ - a->time) / span, 0.0f, 1.0f) : 0.0f;
    Transform& tr = t.target->transform();
    tr.local_position = glm::mix(a->position, b->position, k);
    tr.local_rotation = glm::slerp(Quat(glm::radians(a->euler)), Quat(glm::radians(b->euler)), k);
    tr.local_scale = glm::mix(a->scale, b->scale, k);
  }
}

}  // namespace eng
