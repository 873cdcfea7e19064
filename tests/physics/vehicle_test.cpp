// The bus on Bullet: freezing, engine flag, gears, speed, brakes, teleports, walls, steering.
#include <cmath>
#include <numeric>

#include "physics/bullet_world.h"
#include "physics_fixture.h"

namespace {

using eng::Vec3;

// Flat ground and a bus at the origin facing -Z.
struct BusScene {
  pt::Bus bus;
  std::unique_ptr<pt::Scene> s;
  explicit BusScene(std::function<void(eng::Engine&)> extra = {}, float ground = 4000.0f) {
    s = std::make_unique<pt::Scene>([&, extra](eng::Engine& e) {
      pt::ground(e, ground);
      bus = pt::make_bus(e);
      if (extra) extra(e);
    });
    s->seconds(1.0);  // settle on the springs
  }
  Vec3 pos() const { return bus.root->transform().position(); }
  void drive(float throttle) {
    bus.vc->engine_running = true;
    bus.vc->throttle = throttle;
    bus.vc->brake = 0.0f;
  }
  // Drives until the speed is reached (false if it never is).
  bool reach(float kmh, double limit = 30.0) {
    drive(1.0f);
    return s->until([&] { return bus.vc->speed_kmh() >= kmh; }, limit);
  }
};

TEST(Vehicle, SettlesOnItsWheelsAtRest) {
  BusScene b;
  b.s->seconds(2.0);
  EXPECT_TRUE(b.bus.vc->has_vehicle());
  EXPECT_LT(b.bus.vc->speed_kmh(), 0.3f);
  EXPECT_NEAR(b.pos().y, 0.0f, 0.08f);  // the hubs rest where they were set
  EXPECT_NEAR(b.pos().x, 0.0f, 0.05f);
  EXPECT_NEAR(b.pos().z, 0.0f, 0.05f);
  const Vec3 up = b.bus.root->transform().up();
  EXPECT_GT(up.y, 0.999f);
  EXPECT_NEAR(b.bus.body->mass, 12000.0f, 1.0f);
}

TEST(Vehicle, StandsStillFarOutOnAWideGround) {
  // 1.5 km from the middle of a 4 km ground box, where rough ray casts make springs chatter.
  pt::Bus bus;
  pt::Scene s([&](eng::Engine& e) {
    pt::ground(e, 4000.0f);
    bus = pt::make_bus(e, Vec3(300, 0, -1500));
  });
  s.seconds(2.0);
  const Vec3 p = bus.root->transform().position();
  float worst = 0.0f;
  for (int i = 0; i < 120; ++i) {
    s.frames(1);
    worst = std::max(worst, glm::length(bus.root->transform().position() - p));
    EXPECT_LT(bus.vc->speed_kmh(), 0.05f);
  }
  EXPECT_LT(worst, 0.002f);
}

TEST(Vehicle, EngineOffGivesNoDrive) {
  BusScene b;
  b.bus.vc->engine_running = false;
  b.bus.vc->throttle = 1.0f;
  const Vec3 start = b.pos();
  b.s->seconds(3.0);
  EXPECT_LT(b.bus.vc->speed_kmh(), 0.5f);
  EXPECT_LT(glm::length(b.pos() - start), 0.1f);

  b.bus.vc->engine_running = true;
  b.s->seconds(3.0);
  EXPECT_GT(b.bus.vc->speed_kmh(), 10.0f);
  EXPECT_LT(b.pos().z, start.z - 5.0f);  // forward is -Z

  // Switching the engine off while rolling cuts the drive: from then on the bus only slows.
  b.bus.vc->engine_running = false;
  float last = b.bus.vc->speed_kmh();
  for (int i = 0; i < 4; ++i) {
    b.s->seconds(0.5);
    EXPECT_LT(b.bus.vc->speed_kmh(), last) << i;
    last = b.bus.vc->speed_kmh();
  }
}

TEST(Vehicle, KinematicFlagStopsAndFreesTheBus) {
  BusScene b;
  ASSERT_TRUE(b.reach(30.0f));
  b.bus.body->set_kinematic(true);
  b.s->frames(1);
  EXPECT_EQ(b.bus.vc->speed_kmh(), 0.0f);
  const Vec3 frozen = b.pos();
  b.s->seconds(2.0);  // throttle still down
  EXPECT_EQ(b.bus.vc->speed_kmh(), 0.0f);
  EXPECT_LT(glm::length(b.pos() - frozen), 1e-4f);

  b.bus.body->set_kinematic(false);
  b.s->frames(1);
  EXPECT_LT(b.bus.vc->speed_kmh(), 2.0f);  // handed back standing, not with its old speed
  b.s->seconds(2.0);
  EXPECT_GT(b.bus.vc->speed_kmh(), 5.0f);
  EXPECT_GT(glm::length(b.pos() - frozen), 1.0f);
}

TEST(Vehicle, KinematicBodyHangsAndFallsWhenFreed) {
  eng::RigidBody* rb = nullptr;
  pt::Scene s([&](eng::Engine& e) {
    pt::ground(e);
    auto& o = pt::box(e, "crate", "crate", Vec3(0, 10, 0), Vec3(1));
    rb = &o.add<eng::RigidBody>();
    rb->mass = 50.0f;
  });
  s.seconds(0.5);
  const float y0 = rb->object().transform().position().y;
  EXPECT_LT(y0, 10.0f);  // falling
  rb->set_kinematic(true);
  s.seconds(1.0);
  EXPECT_NEAR(rb->object().transform().position().y, y0, 1e-4f);
  EXPECT_EQ(glm::length(rb->velocity), 0.0f);
  rb->set_kinematic(false);
  s.seconds(0.5);
  EXPECT_LT(rb->object().transform().position().y, y0 - 0.5f);
  EXPECT_LT(rb->velocity.y, -1.0f);
}

TEST(Vehicle, GearIndexFirstWhenStartingAndReversingSecondAbove) {
  BusScene b;
  veh::VehicleController& vc = *b.bus.vc;
  EXPECT_EQ(vc.current_gear(), 0);
  b.drive(1.0f);
  // Starting off: first gear until the first shift speed.
  ASSERT_TRUE(b.s->until([&] { return vc.speed_kmh() > vc.shift_up_kmh(0) * 0.8f; }, 20));
  EXPECT_EQ(vc.current_gear(), 0);
  ASSERT_TRUE(b.s->until([&] { return vc.speed_kmh() > vc.shift_up_kmh(0) + 1.0f; }, 20));
  b.s->frames(2);
  EXPECT_EQ(vc.current_gear(), 1);
  ASSERT_TRUE(b.s->until([&] { return vc.current_gear() == 2; }, 30));
  EXPECT_GT(vc.speed_kmh(), vc.shift_up_kmh(1));

  // Stop, then reverse: gear index 0 all the way.
  vc.throttle = 0.0f;
  vc.brake = 1.0f;
  ASSERT_TRUE(b.s->until([&] { return vc.speed_kmh() < 0.5f; }, 20));
  EXPECT_EQ(vc.current_gear(), 0);
  vc.brake = 0.0f;
  vc.reverse = true;
  vc.throttle = 1.0f;
  ASSERT_TRUE(b.s->until([&] { return vc.speed_kmh() > 8.0f; }, 20));
  EXPECT_LT(vc.forward_speed_kmh(), -8.0f);
  for (int i = 0; i < 60; ++i) {
    b.s->frames(1);
    ASSERT_EQ(vc.current_gear(), 0);
  }
  EXPECT_LE(vc.speed_kmh(), vc.reverse_max_kmh + 1.0f);
}

TEST(Vehicle, SpeedInKmhMatchesTheBodyVelocity) {
  BusScene b;
  b.drive(1.0f);
  b.s->seconds(4.0);
  for (int i = 0; i < 30; ++i) {
    b.s->frames(1);
    EXPECT_FLOAT_EQ(b.bus.vc->speed_kmh(), glm::length(b.bus.body->velocity) * 3.6f);
  }
  // ...and the body's velocity is the one it really moves at.
  b.drive(0.35f);
  b.s->seconds(6.0);
  const Vec3 p0 = b.pos();
  float sum = 0.0f;
  for (int i = 0; i < 60; ++i) {
    b.s->frames(1);
    sum += b.bus.vc->speed_kmh();
  }
  const float mean = sum / 60.0f;
  const float measured = glm::length(b.pos() - p0) * 3.6f;
  EXPECT_GT(mean, 10.0f);
  EXPECT_NEAR(measured, mean, mean * 0.05f);
}

TEST(Vehicle, TopSpeedNearEightyAndBrakesHard) {
  BusScene b;
  b.drive(1.0f);
  b.s->seconds(70.0);
  const float top = b.bus.vc->speed_kmh();
  EXPECT_GT(top, 74.0f);
  EXPECT_LT(top, 84.0f);
  EXPECT_EQ(b.bus.vc->current_gear(), b.bus.vc->gears - 1);

  // Full brake from top speed: a heavy bus needs tens of metres, not hundreds.
  b.bus.vc->throttle = 0.0f;
  b.bus.vc->brake = 1.0f;
  const Vec3 from = b.pos();
  ASSERT_TRUE(b.s->until([&] { return b.bus.vc->speed_kmh() < 0.5f; }, 20));
  const float dist = glm::length(b.pos() - from);
  EXPECT_GT(dist, 20.0f);
  EXPECT_LT(dist, 70.0f);
  b.bus.vc->brake = 0.0f;  // no creeping once stopped with the pedals up
  b.s->seconds(1.0);       // (the body rocks on its springs for a moment)
  const Vec3 stopped = b.pos();
  b.s->seconds(3.0);
  EXPECT_LT(glm::length(b.pos() - stopped), 0.02f);
}

TEST(Vehicle, TeleportMovesTheBodyAndKeepsItsVelocity) {
  BusScene b;
  ASSERT_TRUE(b.reach(30.0f));
  b.drive(0.0f);
  const float before = b.bus.vc->speed_kmh();
  const Vec3 p = b.pos();
  b.bus.root->transform().local_position = p + Vec3(50, 0, 0);
  b.s->frames(1);
  EXPECT_NEAR(b.pos().x, p.x + 50.0f, 0.2f);
  EXPECT_NEAR(b.bus.vc->speed_kmh(), before, 2.0f);
  // A turn by code turns the body too (a re-spawn point's rotation).
  b.bus.root->transform().local_rotation = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
  b.s->frames(2);
  const Vec3 fwd = b.bus.root->transform().forward();
  EXPECT_LT(fwd.x, -0.99f);  // yaw +90 about Y turns -Z into -X
}

TEST(Vehicle, IsDrawnSmoothlyBetweenItsSteps) {
  BusScene b;
  ASSERT_TRUE(b.reach(36.0f));
  b.drive(0.15f);
  // 60 frames a second over 50 steps a second: without drawing in between, every sixth frame
  // would show the bus standing still.
  Vec3 last = b.pos();
  std::vector<float> moves;
  for (int i = 0; i < 60; ++i) {
    b.s->frames(1);
    moves.push_back(glm::length(b.pos() - last));
    last = b.pos();
  }
  const float mean = std::accumulate(moves.begin(), moves.end(), 0.0f) / 60.0f;
  EXPECT_GT(mean, 0.1f);
  for (float m : moves) EXPECT_NEAR(m, mean, mean * 0.25f);
  // The logic of the next frame sees the pose physics computed, not the drawn one.
  auto* w = dynamic_cast<phys::BulletWorld*>(b.s->e().physics());
  ASSERT_NE(w, nullptr);
  w->unpresent();
  const btTransform& t = w->ready_body(*b.bus.body)->body->getWorldTransform();
  EXPECT_LT(glm::length(phys::to_glm(t.getOrigin()) - b.pos()), 1e-3f);
}

TEST(Vehicle, CannotClimbAWall) {
  BusScene b(
      [](eng::Engine& e) { pt::box(e, "wall", "wall", Vec3(0, 0.6f, -30), Vec3(20, 1.2f, 1)); });
  b.drive(1.0f);
  b.s->seconds(12.0);
  // The bus's nose (6 m ahead of its origin) stays before the wall's face.
  EXPECT_GT(b.pos().z - 6.0f, -29.5f - 0.3f);
  EXPECT_LT(b.pos().y, 0.4f);
  EXPECT_LT(b.bus.vc->speed_kmh(), 3.0f);
}

TEST(Vehicle, GlancesOffAKerbWallInsteadOfWedging) {
  // A long low wall (a kerb stone, a guard rail) 4 m to the right; the bus runs into it at
  // 12 degrees with the wheel straight and the pedal held, as a driver who misjudged a bend.
  BusScene b([](eng::Engine& e) {
    pt::box(e, "kerb_wall", "Untagged", Vec3(4.5f, 0.6f, -150), Vec3(1, 1.2f, 300));
  });
  b.bus.root->transform().local_rotation = glm::angleAxis(glm::radians(-12.0f), Vec3(0, 1, 0));
  b.s->seconds(0.5);
  b.drive(0.5f);
  ASSERT_TRUE(b.s->until([&] { return b.bus.rec->count("hit Untagged") > 0; }, 20));
  const float z_hit = b.pos().z;
  b.s->seconds(6.0);
  // It slides along the wall and keeps going, on its wheels, not stuck at the point of impact.
  EXPECT_LT(b.pos().z, z_hit - 20.0f);
  EXPECT_GT(b.bus.vc->speed_kmh(), 5.0f);
  EXPECT_LT(b.pos().x, 4.0f);
  EXPECT_GT(b.bus.root->transform().up().y, 0.97f);
}

TEST(Vehicle, OffRoadSlowsTheBus) {
  auto run = [](bool offroad) {
    pt::Bus bus;
    pt::Scene s([&](eng::Engine& e) {
      pt::ground(e, 4000.0f).tag = offroad ? "offroad" : "ground";
      bus = pt::make_bus(e);
    });
    s.seconds(1.0);
    bus.vc->engine_running = true;
    bus.vc->throttle = 1.0f;
    s.seconds(40.0);
    EXPECT_EQ(bus.vc->offroad(), offroad);
    return bus.vc->speed_kmh();
  };
  const float road = run(false), field = run(true);
  EXPECT_GT(road, 60.0f);
  EXPECT_LE(field, 36.0f);
  EXPECT_GT(field, 15.0f);
}

TEST(Vehicle, SteersGentlyToTheRequestedSide) {
  for (float side : {1.0f, -1.0f}) {
    BusScene b;
    ASSERT_TRUE(b.reach(20.0f));
    b.drive(0.3f);
    b.bus.vc->steer = side;
    b.s->frames(6);
    // The wheels turn at a limited rate, not at once.
    EXPECT_LT(std::abs(b.bus.vc->steer_angle()), b.bus.vc->max_steer_degrees * 0.5f);
    b.s->seconds(2.0);
    EXPECT_GT(b.bus.vc->steer_angle() * side, 10.0f);
    const Vec3 fwd = b.bus.root->transform().forward();
    EXPECT_GT(fwd.x * side, 0.3f) << "side " << side;  // right turn: forward swings to +X
    EXPECT_GT(b.bus.root->transform().up().y, 0.97f);  // still on its wheels
  }
}

TEST(Vehicle, WheelVisualsSetTheWheelPositionsAndTurn) {
  pt::Bus bus;
  eng::GameObject* wheels[4] = {};
  pt::Scene s([&](eng::Engine& e) {
    pt::ground(e);
    bus = pt::make_bus(e);
    const Vec3 hubs[4] = {
        {-1.1f, 0.5f, -3.4f}, {1.1f, 0.5f, -3.4f}, {-1.1f, 0.5f, 3.1f}, {1.1f, 0.5f, 3.1f}};
    for (int i = 0; i < 4; ++i) {
      wheels[i] = &e.create("wheel" + std::to_string(i), bus.root);
      wheels[i]->transform().local_position = hubs[i];
      bus.vc->wheel_visuals[i] = wheels[i];
    }
  });
  s.seconds(1.5);
  EXPECT_NEAR(bus.root->transform().position().y, 0.0f, 0.08f);
  EXPECT_NEAR(wheels[0]->transform().local_position.y, 0.5f, 0.05f);
  bus.vc->engine_running = true;
  bus.vc->throttle = 0.5f;
  bus.vc->steer = 1.0f;
  s.seconds(1.0);
  // Front wheels yaw with the steering, rear ones do not.
  const Vec3 front_axle = wheels[0]->transform().local_rotation * Vec3(1, 0, 0);
  const Vec3 rear_axle = wheels[2]->transform().local_rotation * Vec3(1, 0, 0);
  EXPECT_GT(std::abs(front_axle.z), 0.1f);
  EXPECT_LT(std::abs(rear_axle.z), 1e-3f);
}

}  // namespace
