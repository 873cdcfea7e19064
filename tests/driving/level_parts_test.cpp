// The route's small components: the junction's stop sign, the zebra pedestrian, the stop's
// waiting passengers.
#include "driving/level_parts.h"

#include <gtest/gtest.h>

#include "platform/vehicle.h"

namespace {

struct World {
  World() { e.set_store(eng::make_memory_store()); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.run_frame(1.0 / 60.0);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  eng::Engine e;
};

TEST(JunctionSignal, LetsAHeldCarGoAfterItsHaltOnlyWhileTheBusIsAway) {
  World w;
  auto& bus = w.e.create("bus");
  bus.add<veh::VehicleController>();
  auto& car = w.e.create("car").add<path::GroundPathFollower>();
  car.waypoints = {{0, 0, 0}, {0, 0, -50}};
  auto& sign = w.e.create("junction").add<driving::JunctionSignal>();
  sign.cars.push_back(&car);
  w.frames(1);

  // The car ran into its stop line's hold zone with the way clear: it halts, then goes.
  car.hold = true;
  car.speed = 0.0f;
  w.seconds(1.2);
  EXPECT_TRUE(car.hold) << "a car halts its full time at the line";
  w.seconds(0.5);
  EXPECT_FALSE(car.hold);
  EXPECT_FLOAT_EQ(car.speed, 5.0f);

  // Again, with the bus in the junction: held as long as the bus is there, then let go.
  car.hold = true;
  car.speed = 0.0f;
  w.e.send_trigger_enter(sign.object(), bus);
  w.seconds(6.0);
  EXPECT_TRUE(car.hold) << "the bus is in the junction";
  EXPECT_TRUE(sign.bus_inside());
  w.e.send_trigger_exit(sign.object(), bus);
  w.frames(2);
  EXPECT_FALSE(car.hold);
  EXPECT_FLOAT_EQ(car.speed, 5.0f);
}

TEST(JunctionSignal, OnlyTheBusCountsAsBeingInTheJunction) {
  World w;
  auto& other_car = w.e.create("other");
  other_car.tag = "backcube";
  auto& car = w.e.create("car").add<path::GroundPathFollower>();
  auto& sign = w.e.create("junction").add<driving::JunctionSignal>();
  sign.cars.push_back(&car);
  w.frames(1);
  car.hold = true;
  w.e.send_trigger_enter(sign.object(), other_car);
  EXPECT_FALSE(sign.bus_inside());
  w.seconds(2.0);
  EXPECT_FALSE(car.hold);
}

TEST(JunctionSignal, ResumesAPausedSplineCar) {
  World w;
  auto& car = w.e.create("car").add<path::SplineFollower>();
  car.points = {{0, 0, 0}, {0, 0, -20}, {10, 0, -30}};
  auto& sign = w.e.create("junction").add<driving::JunctionSignal>();
  sign.spline_cars.push_back(&car);
  w.frames(1);
  car.pause();
  w.seconds(2.0);
  EXPECT_FALSE(car.paused());
}

struct Zebra : World {
  Zebra() {
    bus.add<veh::VehicleController>();
    auto& o = e.create("pedestrian");
    walker = &o.add<driving::ZebraWalker>();
    walker->kerb_a = {-5, 0, -100};
    walker->kerb_b = {5, 0, -100};
    walker->road_dir = {0, -1};
    walker->pause = 3.0f;
  }
  eng::GameObject& bus = e.create("bus");
  driving::ZebraWalker* walker = nullptr;
};

TEST(ZebraWalker, CrossesWhenTheBusIsFarAndWaitsWhenItComes) {
  Zebra z;
  z.bus.transform().set_position({2, 0, 0});  // 100 m before the crossing
  z.seconds(2.8);
  EXPECT_FALSE(z.walker->on_road()) << "it first waits at the kerb";
  z.seconds(0.4);
  EXPECT_TRUE(z.walker->on_road());
  z.seconds(8.0);  // 10 m at 1.3 m/s
  EXPECT_FALSE(z.walker->on_road());
  EXPECT_NEAR(z.walker->transform().position().x, 5.0f, 0.1f);
  // The bus is now 30 m away and coming: the pedestrian stays on the kerb.
  z.bus.transform().set_position({2, 0, -70});
  z.seconds(5.0);
  EXPECT_FALSE(z.walker->on_road());
  // Once the bus has gone by, the way back is free.
  z.bus.transform().set_position({2, 0, -115});
  z.seconds(0.5);
  EXPECT_TRUE(z.walker->on_road());
}

TEST(ZebraWalker, FinishesItsCrossingWhenTheBusComesMeanwhile) {
  Zebra z;
  z.bus.transform().set_position({2, 0, 0});
  z.seconds(4.0);
  ASSERT_TRUE(z.walker->on_road());
  z.bus.transform().set_position({2, 0, -80});
  z.seconds(9.0);
  EXPECT_FALSE(z.walker->on_road());
  EXPECT_NEAR(z.walker->transform().position().x, 5.0f, 0.1f);
}

TEST(StopBoarding, WaitingPassengersWalkToTheOpenDoorAndVanishInside) {
  World w;
  auto& bus = w.e.create("bus");
  bus.add<veh::VehicleController>();
  auto& way = w.e.create("way_p", &bus);
  way.transform().local_position = {1.3f, 0.0f, -4.6f};  // the door, on the bus's right (+X)
  way.set_active(false);
  auto& stop = w.e.create("stop");
  stop.transform().set_position({0, 0, -200});
  auto& board = stop.add<driving::StopBoarding>();
  // Two passengers on the kerb, one level with the door and one behind the bus's middle.
  auto& a = w.e.create("a");
  a.transform().set_position({5.0f, 0.0f, -204.0f});
  auto& b = w.e.create("b");
  b.transform().set_position({4.5f, 0.0f, -196.0f});
  board.waiting = {&a, &b};
  w.frames(2);

  way.set_active(true);  // a door cycle at another stop
  w.frames(2);
  EXPECT_FALSE(board.started());
  way.set_active(false);
  bus.transform().set_position({2, 0, -200});
  w.frames(2);
  EXPECT_TRUE(a.active_self()) << "no boarding before the door opens";
  way.set_active(true);
  const eng::Vec3 a0 = a.transform().position();
  w.frames(30);  // half a second: the door is still opening
  EXPECT_TRUE(board.started());
  EXPECT_EQ(a.transform().position(), a0);
  // Then they walk in, and nobody ever stands inside the bus's body (x 0.7..3.3, z -206..-194).
  bool through = false;
  for (int i = 0; i < 60 * 12 && !board.boarded(); ++i) {
    w.frames(1);
    for (eng::GameObject* p : {&a, &b}) {
      const eng::Vec3 q = p->transform().position();
      through = through ||
                (p->active_self() && q.x < 3.2f && q.x > 0.8f && q.z > -205.9f && q.z < -194.1f);
    }
  }
  EXPECT_TRUE(board.boarded());
  EXPECT_FALSE(a.active_self());
  EXPECT_FALSE(b.active_self());
  EXPECT_FALSE(through);
}

}  // namespace
