/*
 * The code here moves the level's small actors one physics step at a time: it frees cars held at a
 * junction, walks a pedestrian to and fro, and brings waiting passengers aboard. The junction
 * learns of the bus from trigger contacts, while the walker and the boarding look it up once in
 * Start and then measure distances to it. Without a bus, the walker treats the road as clear and
 * the boarding never begins.
 */
#include "driving/level_parts.h"

#include <algorithm>
#include <cmath>

#include "platform/vehicle.h"

namespace driving {

// Withdraws the service only while it still points at this result, so a result registered since by
// another level stays in place.
void LevelInfo::OnDestroy() {
  if (engine().service<LevelBuildResult>() == &result) engine().provide<LevelBuildResult>(nullptr);
}

eng::GameObject* bus_of(eng::GameObject& other) {
  for (eng::GameObject* o = &other; o; o = o->parent())
    if (o->get<veh::VehicleController>()) return o;
  return nullptr;
}

namespace {
eng::GameObject* find_bus(eng::Engine& e) {
  auto v = e.find_components<veh::VehicleController>(true);
  return v.empty() ? nullptr : &v.front()->object();
}
}  // namespace

// --- JunctionSignal

void JunctionSignal::OnTriggerEnter(eng::GameObject& other) {
  if (bus_of(other)) ++inside_;
}

void JunctionSignal::OnTriggerExit(eng::GameObject& other) {
  // The clamp keeps an exit without a matching enter from driving the count below zero, where the
  // test for 0 would fail and hold the cars.
  if (bus_of(other)) inside_ = std::max(0, inside_ - 1);
}

void JunctionSignal::FixedUpdate() {
  const float dt = static_cast<float>(engine().time().delta_time());
  // One timer per car, ground cars first: with 3 of them, spline car 0 uses slot 3.
  held_for_.resize(cars.size() + spline_cars.size(), 0.0f);
  for (std::size_t i = 0; i < cars.size(); ++i) {
    path::GroundPathFollower* car = cars[i];
    if (!car || !car->hold) {
      held_for_[i] = 0.0f;
      continue;
    }
    held_for_[i] += dt;
    // The time also runs while the bus is inside, so a car that has waited long enough leaves on
    // the first step after the bus is gone.
    if (inside_ == 0 && held_for_[i] >= min_halt) {
      car->hold = false;
      car->speed = release_speed;
      held_for_[i] = 0.0f;
    }
  }
  for (std::size_t k = 0; k < spline_cars.size(); ++k) {
    path::SplineFollower* car = spline_cars[k];
    float& t = held_for_[cars.size() + k];
    if (!car || !car->paused()) {
      t = 0.0f;
      continue;
    }
    t += dt;
    if (inside_ == 0 && t >= min_halt) {
      car->resume();
      t = 0.0f;
    }
  }
}

// --- ZebraWalker

void ZebraWalker::Start() {
  bus_ = find_bus(engine());
  timer_ = pause;
  transform().set_position(kerb_a);
}

void ZebraWalker::FixedUpdate() {
  const float dt = static_cast<float>(engine().time().delta_time());
  // Splits the offset to the crossing's middle into parts along and across road_dir, which must
  // have unit length. With road_dir (0, -1), the bus at z = 30 and the middle at z = 0, ahead is
  // 30, so the walker waits; it stays put until the bus is 8 m past. The bus's speed plays no
  // part.
  auto bus_coming = [&] {
    if (!bus_ || !bus_->active_in_hierarchy()) return false;
    const eng::Vec3 mid = (kerb_a + kerb_b) * 0.5f;
    const eng::Vec3 d3 = mid - bus_->transform().position();
    const eng::Vec2 d{d3.x, d3.z};
    const float ahead = glm::dot(d, road_dir);  // crossing ahead of the bus by this much
    const float side = std::abs(d.x * road_dir.y - d.y * road_dir.x);
    return ahead > -8.0f && ahead < keep_clear && side < 12.0f;
  };
  auto walk = [&](const eng::Vec3& to) {
    eng::Vec3 p = transform().position();
    eng::Vec3 d = to - p;
    d.y = 0;
    const float len = glm::length(d);
    if (len < 0.05f) return true;
    const float step = std::min(len, speed * dt);
    transform().set_position(p + d / len * step);
    transform().set_rotation(glm::angleAxis(std::atan2(-d.x, -d.z), eng::Vec3(0, 1, 0)));
    return len - step < 0.05f;
  };
  switch (state_) {
    case 0:
    case 2:
      timer_ -= dt;
      if (timer_ <= 0.0f && !bus_coming()) state_ = state_ == 0 ? 1 : 3;
      break;
    case 1:
      if (walk(kerb_b)) {
        state_ = 2;
        timer_ = pause;
      }
      break;
    case 3:
      if (walk(kerb_a)) {
        state_ = 0;
        timer_ = pause;
      }
      break;
  }
}

// --- StopBoarding

void StopBoarding::Start() {
  bus_ = find_bus(engine());
  if (!way_p) way_p = engine().find("way_p", true);
}

void StopBoarding::FixedUpdate() {
  if (boarded_ || !bus_) return;
  if (!started_) {
    const bool near = glm::length(bus_->transform().position() - transform().position()) < 20.0f;
    if (!(near && way_p && way_p->active_in_hierarchy())) return;
    // The door cycle shows the boarding walk here: the people who waited are the ones boarding.
    started_ = true;
    // Sized once, so `waiting` must not grow after boarding has started.
    leg_.assign(waiting.size(), 0);
  }
  const float dt = static_cast<float>(engine().time().fixed_delta);
  t_ += dt;
  bool all_in = true;
  for (std::size_t i = 0; i < waiting.size(); ++i) {
    walk(i, dt);
    all_in = all_in && leg_[i] == 3;
  }
  // With nobody waiting this is true on the first step after the start.
  boarded_ = all_in;
}

void StopBoarding::walk(std::size_t i, float dt) {
  eng::GameObject* p = waiting[i];
  // A missing or hidden passenger counts as gone, so it can't hold up the boarding.
  if (!p || !p->active_self()) {
    leg_[i] = 3;
    return;
  }
  if (leg_[i] == 0) {
    // With the default times, passenger 2 sets off at 1.0 + 2 * 0.9 = 2.8 s.
    if (t_ < door_opens + spacing * static_cast<float>(i)) return;
    leg_[i] = 1;
  }
  // The door is where the boarding walk stands; its outside is towards the kerb (+X of the bus).
  const eng::Vec3 door = way_p->transform().position();
  const eng::Vec3 out = door + bus_->transform().right() * 0.7f;
  eng::Vec3 goal = leg_[i] == 1 ? out : door;
  const eng::Vec3 at = p->transform().position();
  goal.y = at.y;
  eng::Vec3 d = goal - at;
  const float len = glm::length(d);
  const float step = speed * dt;
  // Landing exactly on the goal avoids overshoot and also catches a zero length before the
  // division below.
  if (len <= step) {
    p->transform().set_position(goal);
    if (++leg_[i] == 3) p->set_active(false);  // inside
    return;
  }
  d /= len;
  p->transform().set_position(at + d * step);
  p->transform().set_rotation(glm::quatLookAt(d, eng::Vec3(0, 1, 0)));
}

}  // namespace driving
