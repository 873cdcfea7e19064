// On-screen driving controls: pedals, gear selector, steering schemes and their widgets.
#include <algorithm>
#include <cmath>

#include "platform/vehicle.h"

namespace veh {

namespace {

float approach(float v, float target, float rate, float dt) {
  if (v < target) return std::min(target, v + rate * dt);
  return std::max(target, v - rate * dt);
}

eng::Vec2 rect_center(const eng::GameObject& o) {
  if (auto* rt = o.get<eng::RectTransform>()) return rt->screen_rect().center();
  return eng::Vec2(0.0f);
}

}  // namespace

// ------------------------------------------------------------------------------------ pedals

void Pedal::Update() {
  const float dt = static_cast<float>(engine().time().delta_time());
  input_ = pressed ? std::min(1.0f, input_ + rise_rate * dt)
                   : std::max(0.0f, input_ - release_rate * dt);
  // Writes while in use and once more on reaching rest, so idle pedals leave the inputs alone.
  if (!vehicle || (input_ == 0.0f && written_ == 0.0f)) return;
  (kind == Kind::Accelerator ? vehicle->throttle : vehicle->brake) = input_;
  written_ = input_;
}

void Pedal::on_pointer_down(eng::Vec2) {
  pressed = true;
}
void Pedal::on_pointer_up(eng::Vec2, bool) {
  pressed = false;
}

// ------------------------------------------------------------------------------ gear selector

void GearSelector::Update() {
  const eng::Input& in = engine().input();
  const bool r = in.key(eng::Key::R), e = in.key(eng::Key::E);
  if (r && !key_r_) position = position == 2 ? 0 : 2;
  if (e && !key_e_) position = position == 1 ? 0 : 1;
  key_r_ = r;
  key_e_ = e;
  if (position != shown_) show_position();
  if (!vehicle || position == written_ || position < 0 || position > 2) return;
  vehicle->reverse = position == 2;
  vehicle->neutral = position == 1;
  written_ = position;
}

// The plate is the letter's sibling, so the letter's own layout, less the inset, puts it there on
// every screen shape.
void GearSelector::show_position() {
  shown_ = position;
  const bool valid = position >= 0 && position <= 2;
  for (int i = 0; i < 3; ++i)
    if (letters[i]) letters[i]->color = i == position ? lit_color : unlit_color;
  if (!plate) return;
  const eng::RectTransform* at =
      valid && letters[position] ? letters[position]->object().get<eng::RectTransform>() : nullptr;
  plate->object().set_active(at != nullptr);
  if (!at) return;
  plate->anchor_min = at->anchor_min;
  plate->anchor_max = at->anchor_max;
  plate->pivot = at->pivot;
  plate->size = at->size - plate_inset * 2.0f;
  plate->anchored_position =
      at->anchored_position + (eng::Vec2(0.5f) - at->pivot) * plate_inset * 2.0f;
}

int GearSelector::slot_at(eng::Vec2 p) const {
  const auto* rt = object().get<eng::RectTransform>();
  if (!rt) return -1;
  const eng::Rect r = rt->screen_rect();
  if (r.h <= 0) return -1;
  const float t = (p.y - r.y) / r.h;
  return t < 1.0f / 3.0f ? 0 : (t < 2.0f / 3.0f ? 1 : 2);
}

void GearSelector::on_pointer_down(eng::Vec2 p) {
  down_ = p;
}

// Tap or drag, the slot under the finger as it lifts: a player taps the letter they want. A drag
// may end off the lever (the slot at that height); a tap that slid off it changes nothing.
void GearSelector::on_pointer_up(eng::Vec2 p, bool inside) {
  const bool drag = std::abs(p.y - down_.y) > 20.0f * engine().ui_scale();
  if (!inside && !drag) return;
  if (const int slot = slot_at(p); slot >= 0) position = slot;
}

// --------------------------------------------------------------------------- steering schemes

void DrivingControls::select_scheme(int scheme) {
  if (scheme < 0 || scheme > 3) return;
  scheme_ = scheme;
  show_scheme();
}

void DrivingControls::show_scheme() {
  for (int i = 0; i < 4; ++i)
    if (scheme_roots[i]) scheme_roots[i]->set_active(i == scheme_);
}

void DrivingControls::OnEnable() {
  show_scheme();
}

void DrivingControls::Update() {
  const float dt = static_cast<float>(engine().time().delta_time());
  const eng::Input& in = engine().input();
  float target = 0.0f;
  switch (scheme_) {
    case 0: {
      const float side = (right_held ? 1.0f : 0.0f) - (left_held ? 1.0f : 0.0f);
      // As the keys do: a tap's share of the lock at once, then on at the heavy wheel's rate.
      const bool back = side == 0.0f || side * steering_ < 0.0f;
      float rate = back ? button_return_rate : button_rate;
      if (!back && std::abs(steering_) < button_tap) rate = button_tap_rate;
      target = approach(steering_, side, rate, dt);
      break;
    }
    case 1: {
      // A finger on a steering button or a held steering key beats the tilt.
      const float side = (right_held ? 1.0f : 0.0f) - (left_held ? 1.0f : 0.0f);
      const bool key = in.key(eng::Key::Left) || in.key(eng::Key::A) || in.key(eng::Key::Right) ||
                       in.key(eng::Key::D);
      if (side != 0.0f) {
        target = approach(steering_, side, button_rate, dt);
        break;
      }
      if (key) {
        target = 0.0f;  // the vehicle steers by the key itself
      } else if (in.has_accelerometer) {
        // Full lock at 30 degrees of tilt; the first 3 degrees, a hand's tremor, do nothing.
        const float full = 9.81f * 0.5f, dead = 9.81f * 0.052f;
        const float x = in.accelerometer.x;
        target = std::abs(x) < dead
                     ? 0.0f
                     : std::clamp((x - std::copysign(dead, x)) / (full - dead), -1.0f, 1.0f);
      } else if (in.mouse_in_window) {
        const eng::Vec2 screen = engine().screen_size();
        const float x = screen.x > 0 ? (in.mouse.x / screen.x - 0.5f) * 2.0f : 0.0f;
        const float dead = 0.1f;
        target = std::abs(x) < dead ? 0.0f
                                    : std::clamp((x - std::copysign(dead, x)) / 0.7f, -1.0f, 1.0f);
      }
      // Tilt and mouse jitter: smooth them a little.
      target = steering_ + (target - steering_) * std::min(1.0f, dt * 10.0f);
      break;
    }
    case 2:
      target = std::clamp(wheel_angle / std::max(1.0f, wheel_full_lock), -1.0f, 1.0f);
      break;
    case 3:
      target = std::clamp(joystick.x, -1.0f, 1.0f);
      break;
    default:
      break;
  }
  steering_ = target;
  if (!vehicle || (steering_ == 0.0f && written_ == 0.0f)) return;
  vehicle->steer = steering_;
  written_ = steering_;
}

// -------------------------------------------------------------------------------- widgets

void SteerButton::on_pointer_down(eng::Vec2) {
  if (!controls) return;
  (direction < 0 ? controls->left_held : controls->right_held) = true;
}

void SteerButton::on_pointer_up(eng::Vec2, bool) {
  if (!controls) return;
  (direction < 0 ? controls->left_held : controls->right_held) = false;
}

// Hidden with its scheme while held: let go.
void SteerButton::OnDisable() {
  on_pointer_up(eng::Vec2(0.0f), false);
}

float SteeringWheel::finger_angle(eng::Vec2 p) const {
  const eng::Vec2 d = p - rect_center(object());
  // Screen y grows downwards, so this angle grows clockwise: turning right.
  return glm::degrees(std::atan2(d.y, d.x));
}

void SteeringWheel::on_pointer_down(eng::Vec2 p) {
  last_ = finger_angle(p);
  dragging_ = true;
}

void SteeringWheel::on_pointer_drag(eng::Vec2 p) {
  if (!controls || !dragging_) return;
  const float a = finger_angle(p);
  float d = a - last_;
  while (d > 180.0f) d -= 360.0f;
  while (d < -180.0f) d += 360.0f;
  last_ = a;
  controls->wheel_angle = std::clamp(controls->wheel_angle + d, -max_angle, max_angle);
}

void SteeringWheel::on_pointer_up(eng::Vec2, bool) {
  dragging_ = false;
}

void SteeringWheel::Update() {
  if (!controls) return;
  if (!dragging_) {
    const float dt = static_cast<float>(engine().time().unscaled_delta());
    controls->wheel_angle = approach(controls->wheel_angle, 0.0f, return_rate, dt);
  }
  // Not in the finger's hand, the drawn wheel shows the front wheels' share of the speed's lock
  // (steered by the keys or held by the lane assist), so the picture matches the bus and never
  // winds past the wheel's own lock.
  float shown = controls->wheel_angle;
  if (const VehicleController* v = controls->vehicle; v && !dragging_ && shown == 0.0f) {
    const float lock = std::max(1.0f, v->steer_lock_degrees(v->speed_kmh()));
    shown = std::clamp(v->steer_angle() / lock, -1.0f, 1.0f) * max_angle;
  }
  transform().local_rotation = glm::angleAxis(-glm::radians(shown), eng::Vec3(0, 0, 1));
  if (knob) {
    const float r = glm::radians(shown);
    knob->anchored_position = {rim_radius * std::sin(r), -rim_radius * std::cos(r)};
  }
}

// Hidden with its scheme while turned: let go and centre.
void SteeringWheel::OnDisable() {
  dragging_ = false;
  if (controls) controls->wheel_angle = 0.0f;
}

// v in screen directions (y down); the stick reports up as +y.
void Joystick::set(eng::Vec2 v) {
  if (controls) controls->joystick = eng::Vec2(v.x, -v.y);
  if (knob)
    if (auto* rt = knob->get<eng::RectTransform>()) rt->anchored_position = v * radius;
}

void Joystick::on_pointer_down(eng::Vec2 p) {
  on_pointer_drag(p);
}

void Joystick::on_pointer_drag(eng::Vec2 p) {
  const float r = radius * engine().ui_scale();
  eng::Vec2 v = r > 0 ? (p - rect_center(object())) / r : eng::Vec2(0.0f);
  const float len = glm::length(v);
  if (len > 1.0f) v /= len;
  set(v);
}

void Joystick::on_pointer_up(eng::Vec2, bool) {
  set(eng::Vec2(0.0f));
}

void Joystick::OnDisable() {
  set(eng::Vec2(0.0f));
}

}  // namespace veh
