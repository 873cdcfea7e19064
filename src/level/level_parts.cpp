/*
 * Gives a built route its live behaviour: cross traffic let go from its stop lines, people walking
 * over a zebra, passengers leaving the kerb as boarding begins. The walker and the stop look the
 * bus up once in Start; the junction counts it in and out by trigger events, which its FixedUpdate
 * then reads.
 */
#include "level/level_parts.h"

#include <algorithm>
#include <cmath>

#include "platform/vehicle.h"

namespace lvl {

// The service is withdrawn only while it is still this level's result, so a result registered
// since by another level stays in place.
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
  if (bus_of(other)) inside_ = std::max(0, inside_ - 1);
}

void JunctionSignal::FixedUpdate() {
  const float dt = static_cast<float>(engine().time().delta_time());
  // Ground cars take the first slots and spline cars the rest: with 2 ground cars, spline car 0
  // uses slot 2. Resizing in each step lets cars be listed after the component is added.
  held_for_.resize(cars.size() + spline_cars.size(), 0.0f);
  for (std::size_t i = 0; i < cars.size(); ++i) {
    path::GroundPathFollower* car = cars[i];
    if (!car || !car->hold) {
      held_for_[i] = 0.0f;
      continue;
    }
    held_for_[i] += dt;
    // The halt goes on counting while the bus is inside, so a car that has already waited min_halt
    // leaves in the first step after the bus is gone.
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
  auto bus_coming = [&] {
    if (!bus_ || !bus_->active_in_hierarchy()) return false;
    const eng::Vec3 mid = (kerb_a + kerb_b) * 0.5f;
    const eng::Vec3 d3 = mid - bus_->transform().position();
    const eng::Vec2 d{d3.x, d3.z};
    // Needs a unit road_dir. A bus 5 m past the middle gives -5 and still keeps the walker
    // waiting; at 9 m past, the way is clear.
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
      // The bus is looked at only before stepping off; a walk once begun runs on to the far kerb.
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
  const bool near = glm::length(bus_->transform().position() - transform().position()) < 20.0f;
  if (!(near && way_p && way_p->active_in_hierarchy())) return;
  // The door cycle shows the boarding walk (way_p): the people who waited here are the ones
  // walking in, so they leave the kerb.
  for (eng::GameObject* p : waiting)
    if (p) p->set_active(false);
  boarded_ = true;
}

}  // namespace lvl
