/*
 * Animates and sizes small scene objects of a level from game time and from state that other
 * components set. The timed ones add up the frame's delta, so they stand still while the time
 * scale is 0. Blinker, Burst and OneShot reset their clocks in OnEnable, so switching the object
 * off and on replays them from the start. DoorLeaf, Atmosphere and MirrorFrame keep no clock and
 * follow an animator or a camera in LateUpdate.
 */
#include "driving/gameplay_widgets.h"

#include <algorithm>
#include <cmath>

namespace driving {

// --- BrakePedal

void BrakePedal::on_pointer_down(eng::Vec2 p) {
  veh::Pedal::on_pointer_down(p);
  if (on_press) on_press();
}

// --- Blinker

void Blinker::set_children(bool on) {
  // Switches the children and not the object itself, which must stay active to go on receiving
  // Update.
  for (auto* c : object().children()) c->set_active(on);
}

void Blinker::OnEnable() {
  t_ = 0.0f;
  on_ = true;
  set_children(true);
}

void Blinker::Update() {
  t_ += static_cast<float>(engine().time().delta_time());
  if (t_ < half_period) return;
  t_ = 0.0f;
  on_ = !on_;
  set_children(on_);
}

// --- Bobber

void Bobber::Start() {
  // The rest position is read once; Update offsets from it, so the bobbing can't add up into a
  // drift.
  if (auto* rt = object().get<eng::RectTransform>()) base_ = rt->anchored_position;
}

void Bobber::Update() {
  auto* rt = object().get<eng::RectTransform>();
  if (!rt) return;
  // Game time: a paused level is a still picture, which the window then draws only once.
  t_ += static_cast<float>(engine().time().delta_time());
  rt->anchored_position = base_ + eng::Vec2(0.0f, amplitude * std::sin(t_ * speed));
}

// --- Burst

void Burst::OnEnable() {
  t_ = 0.0f;
}

void Burst::Update() {
  t_ += static_cast<float>(engine().time().delta_time());
  const auto& sparks = object().children();
  const float n = static_cast<float>(std::max<std::size_t>(sparks.size(), 1));
  for (std::size_t i = 0; i < sparks.size(); ++i) {
    const float fi = static_cast<float>(i);
    // Each spark has its own direction on a sphere and its own start within the period.
    const float yaw = fi * 2.39996f;  // golden angle
    // Between 0.35 and 0.95, so no spark starts downwards.
    const float up = 0.35f + 0.6f * std::fmod(fi * 0.618f, 1.0f);
    const eng::Vec3 dir = glm::normalize(eng::Vec3(std::cos(yaw), up, std::sin(yaw)));
    const float phase = std::fmod(t_ + period * fi / n * 0.5f, period);
    eng::Vec3 pos = origin + dir * speed * phase;
    pos.y -= 0.5f * gravity * phase * phase;
    auto& tr = sparks[i]->transform();
    tr.local_position = pos;
    // Falls from 1 to 0 over a flight, shrinking the spark from 0.60 to 0.15.
    const float life = 1.0f - phase / period;
    tr.local_scale = eng::Vec3(0.15f + 0.45f * life);
  }
}

// --- DoorLeaf

void DoorLeaf::LateUpdate() {
  // While the animator is enabled it owns the leaf's position; moving the leaf here as well would
  // fight it.
  if (!leaf || !opening || opening->enabled()) return;
  if (cycle_sound && cycle_sound->active_self()) return;
  auto& p = leaf->transform().local_position;
  const eng::Vec3 d = closed - p;
  const float dist = glm::length(d);
  if (dist < 1e-4f) return;
  const float step = speed * static_cast<float>(engine().time().delta_time());
  // The last step lands exactly on `closed` instead of overshooting and swinging back.
  p = dist <= step ? closed : p + d / dist * step;
}

// --- OneShot

void OneShot::OnEnable() {
  left_ = seconds;
}

void OneShot::Update() {
  left_ -= static_cast<float>(engine().time().delta_time());
  if (left_ <= 0.0f) object().set_active(false);
}

// --- Atmosphere

void Atmosphere::LateUpdate() {
  auto& rs = engine().render_settings();
  if (camera) {
    // A far clip of 90 gives fog from 31.5 to 87.3, so it is solid just before geometry is cut
    // off.
    rs.fog_end = camera->far_clip * 0.97f;
    rs.fog_start = camera->far_clip * 0.35f;
  }
  if (rs.skybox) rs.fog_color = eng::Vec3(rs.skybox->color2);
}

// --- MirrorFrame

void MirrorFrame::LateUpdate() {
  if (!mirror || !frame) return;
  const bool shown = mirror->object().active_in_hierarchy();
  frame->set_active(shown);
  auto* rt = frame->get<eng::RectTransform>();
  if (!shown || !rt) return;
  const eng::Vec2 screen = engine().screen_size();
  const float scale = std::max(engine().ui_scale(), 1e-3f);
  const eng::Vec4& v = mirror->viewport;  // from the bottom-left, normalised
  rt->anchor_min = rt->anchor_max = {0.0f, 0.0f};
  rt->pivot = {0.0f, 0.0f};
  // Dividing by the UI scale turns pixels into reference units. The viewport counts y from the
  // bottom and the frame from the top: y 0.7 with height 0.25 puts the top edge at 0.05 of the
  // screen.
  rt->anchored_position = {v.x * screen.x / scale - border,
                           (1.0f - v.y - v.w) * screen.y / scale - border};
  rt->size = {v.z * screen.x / scale + 2 * border, v.w * screen.y / scale + 2 * border};
}

}  // namespace driving
