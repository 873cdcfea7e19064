// How the bus answers a player on the keyboard: taps, held keys, the wheel's return, brakes in
// every gear, a crawl from a standstill and coasting through a bend.
#include <cmath>

#include "physics_fixture.h"

namespace {

using eng::Key;
using eng::Vec3;

struct Drive {
  pt::Bus bus;
  std::unique_ptr<pt::Scene> s;
  Drive() {
    s = std::make_unique<pt::Scene>([&](eng::Engine& e) {
      pt::ground(e, 4000.0f);
      bus = pt::make_bus(e);
    });
    s->seconds(1.0);
    bus.vc->engine_running = true;
  }
  void key(Key k, bool down) { s->e().input().set_key(k, down); }
  float kmh() const { return bus.vc->speed_kmh(); }
  float heading() const {
    const Vec3 f = bus.root->transform().forward();
    return glm::degrees(std::atan2(-f.x, -f.z));
  }
  // The pedal as a cruise control sets it, holding `target` for `seconds`.
  void hold_speed(float target, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
      bus.vc->throttle = std::clamp((target - kmh()) * 0.3f + 0.3f, 0.0f, 1.0f);
      s->frames(1);
    }
  }
  void reach(float target) {
    bus.vc->throttle = 1.0f;
    ASSERT_TRUE(s->until([&] { return kmh() >= target; }, 40.0)) << target;
    hold_speed(target, 2.0);
  }
};

float wrap(float d) {
  while (d > 180.0f) d -= 360.0f;
  while (d < -180.0f) d += 360.0f;
  return d;
}

// A 0.15 s tap is a correction a player can judge: a degree or two of heading at any speed,
// never a swerve, and much the same at walking pace as on the open road.
TEST(Handling, ATapTurnsTheBusByASmallSimilarAmountAtEverySpeed) {
  for (float speed : {10.0f, 30.0f, 50.0f}) {
    Drive d;
    d.reach(speed);
    const float h0 = d.heading();
    d.key(Key::Right, true);
    d.hold_speed(speed, 0.15);
    d.key(Key::Right, false);
    d.hold_speed(speed, 2.0);
    const float turned = std::abs(wrap(d.heading() - h0));
    EXPECT_GT(turned, 0.8f) << speed << " km/h";
    EXPECT_LT(turned, 3.0f) << speed << " km/h";
  }
}

// Held, the key builds up to the speed's lock in about a second; let go, the wheels roll back to
// straight over a good fraction of a second, never in one jump.
TEST(Handling, AHeldKeyBuildsToTheLockAndTheWheelReturnsWithoutASnap) {
  Drive d;
  d.reach(30.0f);
  d.key(Key::Right, true);
  double t = 0.0;
  while (t < 3.0 && d.bus.vc->steer_angle() < d.bus.vc->steer_lock_degrees(d.kmh()) - 0.05f) {
    d.hold_speed(30.0f, 1.0 / 60.0);
    t += 1.0 / 60.0;
  }
  EXPECT_GT(t, 0.7);
  EXPECT_LT(t, 1.3);
  d.key(Key::Right, false);
  const float lock = d.bus.vc->steer_angle();
  float last = lock, worst = 0.0f;
  double back = 0.0;
  while (back < 3.0 && d.bus.vc->steer_angle() > 0.05f) {
    d.hold_speed(30.0f, 1.0 / 60.0);
    back += 1.0 / 60.0;
    worst = std::max(worst, std::abs(d.bus.vc->steer_angle() - last));
    last = d.bus.vc->steer_angle();
  }
  EXPECT_GT(back, 0.4) << "from the lock to straight";
  EXPECT_LT(worst, lock * 0.1f) << "the most one step turns back";
}

// Down is the brake whatever the selector says; in reverse it stops the bus and holds it, and
// Up backs up.
TEST(Handling, DownBrakesInEveryGearAndHoldsTheBusInReverse) {
  struct Case {
    const char* gear;
    bool reverse, neutral;
  };
  for (const Case& c : {Case{"D", false, false}, Case{"N", false, true}, Case{"R", true, false}}) {
    Drive d;
    d.bus.vc->reverse = c.reverse;
    d.key(Key::Up, true);
    d.s->seconds(c.reverse ? 6.0 : 4.0);
    d.key(Key::Up, false);
    d.bus.vc->neutral = c.neutral;
    EXPECT_GT(d.kmh(), 8.0f) << c.gear;
    d.key(Key::Down, true);
    EXPECT_TRUE(d.s->until([&] { return d.kmh() < 0.3f; }, 6.0)) << c.gear;
    d.s->seconds(3.0);
    EXPECT_LT(d.kmh(), 0.3f) << c.gear << ": Down held at rest";
    d.key(Key::Down, false);
  }
  Drive d;
  d.bus.vc->reverse = true;
  d.key(Key::Down, true);
  d.s->seconds(3.0);
  EXPECT_LT(d.kmh(), 0.3f) << "Down at rest in R holds the bus";
  d.key(Key::Down, false);
  d.key(Key::Up, true);
  d.s->seconds(3.0);
  EXPECT_LT(d.bus.vc->forward_speed_kmh(), -3.0f) << "Up backs up in R";
}

// A short tap of the gas from a standstill sets the bus rolling at a crawl, and it then slows
// gently: no jump of speed and no sudden stop.
TEST(Handling, AGasTapFromRestCrawlsWithoutALurch) {
  Drive d;
  const Vec3 p0 = d.bus.root->transform().position();
  d.key(Key::Up, true);
  d.s->seconds(0.35);
  d.key(Key::Up, false);
  float peak = 0.0f, last = d.kmh(), worst_drop = 0.0f;
  for (int i = 0; i < 6 * 60; ++i) {
    d.s->frames(1);
    peak = std::max(peak, d.kmh());
    worst_drop = std::max(worst_drop, last - d.kmh());
    last = d.kmh();
  }
  EXPECT_GT(peak, 2.0f);
  EXPECT_LT(peak, 5.0f);
  EXPECT_GT(pt::planar_distance(d.bus.root->transform().position(), p0), 0.6f);
  // 1 m/s^2 is 0.06 km/h a frame.
  EXPECT_LT(worst_drop, 0.1f) << "km/h lost in one frame";
}

// Rolling into a bend with the gas let up, the bus slows as it does coasting straight, not by
// a third in a second and a half.
TEST(Handling, CoastingThroughABendCostsWhatCoastingDoes) {
  auto loss = [](bool bend) {
    Drive d;
    d.reach(14.0f);
    d.bus.vc->throttle = 0.0f;
    if (bend) d.key(Key::Right, true);
    const float v0 = d.kmh();
    d.s->seconds(1.5);
    return v0 - d.kmh();
  };
  const float straight = loss(false), bend = loss(true);
  EXPECT_GT(straight, 0.5f);
  EXPECT_LT(bend, straight * 1.4f) << "straight " << straight << " km/h";
}

}  // namespace
