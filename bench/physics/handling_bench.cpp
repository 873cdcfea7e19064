// How the bus drives for a player on the keyboard, on flat ground, one figure a line:
//   zero_to_50_s       Up held from standstill until 50 km/h
//   stop_from_40_s     Down held at 40 km/h until the bus stands
//   coast_40_to_30_s   pedals up at 40 km/h until 30 km/h
//   yaw_after_tap_deg  heading change from a 0.6 s tap of Right at 40 km/h, once it has settled
//   full_lock_s        Right held until the front wheels reach full lock (standing)
//   turning_circle_m   diameter of the circle the bus's centre drives at full lock, walking pace
//   lock_at_40_deg     the wheel angle at full lock at 40 km/h
//   tap_at_K_deg       heading change from a 0.15 s tap of Right at K km/h (10, 30, 50), the
//                      speed held meanwhile, once it has settled
//   lock_at_30_s       Right held at 30 km/h until the wheels reach that speed's lock
//   return_step_deg    most the wheels turn back in one 50 Hz step when the key is let go
//   bend_coast_14_1s   km/h one second after the gas is let up at 14 km/h in a full-lock bend
//   crawl_peak_kmh     highest speed after a 0.35 s tap of Up from a standstill
//   crawl_roll_m       metres the bus rolls after that tap
// Prints only; never fails.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "physics/world.h"
#include "platform/engine.h"
#include "platform/vehicle.h"

namespace {

using eng::Vec3;

struct Rig {
  std::unique_ptr<eng::Engine> e;
  veh::VehicleController* vc = nullptr;
  eng::GameObject* bus = nullptr;

  Rig() {
    eng::EngineConfig cfg;
    cfg.echo_log = false;
    e = std::make_unique<eng::Engine>(cfg);
    phys::install_physics(*e);
    e->scenes().register_scene("flat", [this](eng::Engine& en) {
      auto& g = en.create("ground");
      g.transform().local_position = Vec3(0, -0.5f, 0);
      g.add<eng::Collider>(eng::ColliderShape::Box, Vec3(3000.0f, 1.0f, 3000.0f));
      bus = &en.create("bus");
      auto& body = bus->add<eng::RigidBody>();
      body.mass = 12000.0f;
      body.center_of_mass = {0.0f, 0.9f, 0.0f};
      auto& hull = bus->add<eng::Collider>(eng::ColliderShape::Box, Vec3(2.5f, 2.8f, 12.0f));
      hull.center = {0.0f, 1.9f, 0.0f};
      vc = &bus->add<veh::VehicleController>();
      vc->wheelbase = 6.5f;  // the game's bus
    });
    e->start();
    seconds(1.0);
    vc->engine_running = true;
  }
  void frame() { e->run_frame(1.0 / 60.0); }
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) frame();
  }
  void key(eng::Key k, bool down) { e->input().set_key(k, down); }
  float kmh() const { return vc->speed_kmh(); }
  float heading() const {
    const Vec3 f = bus->transform().forward();
    return glm::degrees(std::atan2(-f.x, -f.z));
  }
  // Seconds until pred holds (frames of 1/60 s), or a large figure after `limit`.
  template <class F>
  double until(F pred, double limit = 60.0) {
    for (int i = 0; i < static_cast<int>(limit * 60.0); ++i) {
      if (pred()) return i / 60.0;
      frame();
    }
    return std::numeric_limits<double>::infinity();
  }
  // The pedals, as a cruise control would set them, to hold `target` for `s` seconds.
  void hold_speed(float target, double s) {
    for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) {
      vc->throttle = std::clamp((target - kmh()) * 0.3f + 0.3f, 0.0f, 1.0f);
      frame();
    }
  }
  // Up held until the speed is reached, then pedals up.
  void reach(float target) {
    key(eng::Key::Up, true);
    until([&] { return kmh() >= target; });
    key(eng::Key::Up, false);
  }
};

float wrap(float d) {
  while (d > 180.0f) d -= 360.0f;
  while (d < -180.0f) d += 360.0f;
  return d;
}

}  // namespace

int main() {
  {
    Rig r;
    r.key(eng::Key::Up, true);
    std::printf("zero_to_50_s %.2f\n", r.until([&] { return r.kmh() >= 50.0f; }));
  }
  {
    Rig r;
    r.reach(40.0f);
    r.key(eng::Key::Down, true);
    std::printf("stop_from_40_s %.2f\n", r.until([&] { return r.kmh() < 0.5f; }));
  }
  {
    Rig r;
    r.reach(40.0f);
    std::printf("coast_40_to_30_s %.2f\n", r.until([&] { return r.kmh() <= 30.0f; }));
  }
  {
    Rig r;
    // Hold 40 km/h for a moment, then tap.
    r.reach(40.0f);
    const float h0 = r.heading();
    r.key(eng::Key::Right, true);
    r.seconds(0.6);
    r.key(eng::Key::Right, false);
    r.seconds(3.0);
    std::printf("yaw_after_tap_deg %.2f\n", std::abs(wrap(r.heading() - h0)));
    std::printf("lock_at_40_deg %.2f\n", r.vc->steer_lock_degrees(40.0f));
  }
  {
    Rig r;
    r.key(eng::Key::Right, true);
    const float lock = r.vc->max_steer_degrees;
    std::printf("full_lock_s %.2f\n",
                r.until([&] { return r.vc->steer_angle() >= lock - 0.01f; }, 10.0));
  }
  {
    Rig r;
    r.key(eng::Key::Right, true);
    r.key(eng::Key::Up, true);
    r.until([&] { return r.kmh() >= 5.0f; });
    r.key(eng::Key::Up, false);
    r.seconds(1.0);
    // Extent of the centre's track over one full circle, holding walking pace.
    float minx = 1e9f, maxx = -1e9f, minz = 1e9f, maxz = -1e9f;
    float turned = 0.0f, last = r.heading();
    for (int i = 0; i < 60 * 120 && turned < 360.0f; ++i) {
      r.key(eng::Key::Up, r.kmh() < 5.0f);
      r.frame();
      const Vec3 p = r.bus->transform().position();
      minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
      minz = std::min(minz, p.z), maxz = std::max(maxz, p.z);
      const float h = r.heading();
      turned += std::abs(wrap(h - last));
      last = h;
    }
    std::printf("turning_circle_m %.2f\n", 0.5f * ((maxx - minx) + (maxz - minz)));
  }
  for (float kmh : {10.0f, 30.0f, 50.0f}) {
    Rig r;
    r.reach(kmh);
    r.hold_speed(kmh, 2.0);
    const float h0 = r.heading();
    r.key(eng::Key::Right, true);
    r.hold_speed(kmh, 0.15);
    r.key(eng::Key::Right, false);
    r.hold_speed(kmh, 2.0);
    std::printf("tap_at_%.0f_deg %.2f\n", kmh, std::abs(wrap(r.heading() - h0)));
  }
  {
    Rig r;
    r.reach(30.0f);
    r.hold_speed(30.0f, 2.0);
    r.key(eng::Key::Right, true);
    double t = 0.0;
    for (; t < 5.0 && r.vc->steer_angle() < r.vc->steer_lock_degrees(r.kmh()) - 0.05f;
         t += 1 / 60.0)
      r.hold_speed(30.0f, 1 / 60.0);
    std::printf("lock_at_30_s %.2f\n", t);
    r.key(eng::Key::Right, false);
    float worst = 0.0f, last = r.vc->steer_angle();
    for (int i = 0; i < 120; ++i) {
      r.hold_speed(30.0f, 1 / 60.0);
      worst = std::max(worst, std::abs(r.vc->steer_angle() - last));
      last = r.vc->steer_angle();
    }
    // Frames run at 60 Hz, steps at 50 Hz: a frame sees at most one step.
    std::printf("return_step_deg %.2f\n", worst);
  }
  {
    Rig r;
    r.key(eng::Key::Right, true);
    r.seconds(1.5);
    r.reach(14.0f);
    r.hold_speed(14.0f, 3.0);
    r.vc->throttle = 0.0f;
    r.seconds(1.0);
    std::printf("bend_coast_14_1s %.2f\n", r.kmh());
  }
  {
    Rig r;
    const Vec3 p0 = r.bus->transform().position();
    r.key(eng::Key::Up, true);
    r.seconds(0.35);
    r.key(eng::Key::Up, false);
    float peak = 0.0f;
    for (int i = 0; i < 6 * 60; ++i) {
      r.frame();
      peak = std::max(peak, r.kmh());
    }
    std::printf("crawl_peak_kmh %.2f\n", peak);
    std::printf("crawl_roll_m %.2f\n", glm::length(r.bus->transform().position() - p0));
  }
  return 0;
}
