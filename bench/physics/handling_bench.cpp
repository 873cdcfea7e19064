// How the bus drives for a player on the keyboard, on flat ground, one figure a line:
//   zero_to_50_s       Up held from standstill until 50 km/h
//   stop_from_40_s     Down held at 40 km/h until the bus stands
//   coast_40_to_30_s   pedals up at 40 km/h until 30 km/h
//   yaw_after_tap_deg  heading change from a 0.6 s tap of Right at 40 km/h, once it has settled
//   full_lock_s        Right held until the front wheels reach full lock (standing)
//   turning_circle_m   diameter of the circle the bus's centre drives at full lock, walking pace
//   lock_at_40_deg     the wheel angle at full lock at 40 km/h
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
  return 0;
}
