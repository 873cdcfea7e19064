// Traffic path followers: hold flag and speed, spline pause and resume.
#include "platform/pathfollow.h"

#include "physics_fixture.h"

namespace {

using eng::Vec3;

template <class F>
struct Car {
  eng::GameObject* obj = nullptr;
  F* f = nullptr;
  std::unique_ptr<pt::Scene> s;
  explicit Car(std::function<void(F&)> setup) {
    s = std::make_unique<pt::Scene>([&, setup](eng::Engine& e) {
      obj = &e.create("car");
      f = &obj->add<F>();
      setup(*f);
    });
  }
  Vec3 pos() const { return obj->transform().position(); }
};

TEST(GroundPath, AHeldCarStopsAndGoesOnAtFiveAfterRelease) {
  Car<path::GroundPathFollower> car([](path::GroundPathFollower& f) {
    f.waypoints = {Vec3(0), Vec3(0, 0, -200)};
    f.loop = false;
    f.speed = 8.0f;
  });
  car.s->seconds(1.0);
  EXPECT_NEAR(car.pos().z, -8.0f, 0.5f);
  // What a hold zone does: hold, then speed 0.
  car.f->hold = true;
  car.f->speed = 0.0f;
  const Vec3 held = car.pos();
  car.s->seconds(2.0);
  EXPECT_EQ(car.pos(), held);
  // Release: hold off, speed 5 (whatever it was before).
  car.f->hold = false;
  car.f->speed = 5.0f;
  car.s->frames(1);
  const Vec3 from = car.pos();
  car.s->seconds(2.0);
  EXPECT_NEAR(glm::length(car.pos() - from), 10.0f, 0.25f);
}

TEST(GroundPath, HoldKeepsTheCarAtTheWaypointItReaches) {
  Car<path::GroundPathFollower> car([](path::GroundPathFollower& f) {
    f.waypoints = {Vec3(0), Vec3(0, 0, -10), Vec3(10, 0, -10)};
    f.loop = false;
    f.speed = 10.0f;
    f.hold = true;
  });
  car.s->seconds(3.0);
  EXPECT_TRUE(car.f->at_waypoint());
  EXPECT_EQ(car.f->current(), 0);  // held at the first point it stood on
  car.f->hold = false;
  car.s->seconds(0.5);  // half way to the second point
  EXPECT_NEAR(car.pos().z, -5.0f, 0.3f);
  car.f->hold = true;  // goes on to the point it is heading for, and waits there
  car.s->seconds(2.0);
  EXPECT_EQ(car.f->current(), 1);
  EXPECT_TRUE(car.f->at_waypoint());
  EXPECT_LT(glm::length(car.pos() - Vec3(0, 0, -10)), 1e-4f);
  car.f->hold = false;
  car.s->seconds(2.0);
  EXPECT_LT(glm::length(car.pos() - Vec3(10, 0, -10)), 1e-4f);
  EXPECT_TRUE(car.f->finished());
}

TEST(GroundPath, LoopsAndFacesWhereItGoes) {
  Car<path::GroundPathFollower> car([](path::GroundPathFollower& f) {
    f.waypoints = {Vec3(0), Vec3(20, 0, 0), Vec3(20, 0, 20)};
    f.loop = true;
    f.speed = 10.0f;
    f.turn_rate = 1000.0f;
  });
  car.s->seconds(1.0);
  EXPECT_GT(car.obj->transform().forward().x, 0.99f);
  car.s->seconds(1.5);  // on the second leg, heading +Z
  EXPECT_GT(car.obj->transform().forward().z, 0.99f);
  car.s->seconds(3.0);  // on the closing leg, back towards the first point
  EXPECT_EQ(car.f->current(), 0);
  const Vec3 f = car.obj->transform().forward();
  EXPECT_NEAR(f.x, -0.7071f, 0.01f);
  EXPECT_NEAR(f.z, -0.7071f, 0.01f);
}

TEST(Spline, PauseStopsItAndResumeGoesOn) {
  Car<path::SplineFollower> car([](path::SplineFollower& f) {
    f.points = {Vec3(0), Vec3(30, 0, -10), Vec3(60, 0, 0), Vec3(90, 0, 20)};
    f.loop = false;
    f.speed = 6.0f;
  });
  car.s->seconds(2.0);
  EXPECT_NEAR(car.f->progress(), 12.0f, 0.3f);
  car.f->pause();
  const Vec3 at = car.pos();
  const float prog = car.f->progress();
  car.s->seconds(5.0);  // no limit: paused until resumed
  EXPECT_TRUE(car.f->paused());
  EXPECT_EQ(car.pos(), at);
  EXPECT_EQ(car.f->progress(), prog);
  car.f->resume();
  car.s->seconds(1.0);
  EXPECT_FALSE(car.f->paused());
  EXPECT_NEAR(car.f->progress(), prog + 6.0f, 0.3f);
}

TEST(Spline, APauseWithALimitEndsByItself) {
  Car<path::SplineFollower> car([](path::SplineFollower& f) {
    f.points = {Vec3(0), Vec3(0, 0, -40), Vec3(40, 0, -40), Vec3(40, 0, 0)};
    f.loop = true;
    f.speed = 5.0f;
  });
  car.s->seconds(1.0);
  car.f->pause(1.0f);
  car.s->seconds(0.9);
  EXPECT_TRUE(car.f->paused());
  car.s->seconds(0.2);
  EXPECT_FALSE(car.f->paused());
  const float p = car.f->progress();
  car.s->seconds(1.0);
  EXPECT_NEAR(car.f->progress(), p + 5.0f, 0.3f);
}

TEST(Spline, MovesAtItsSpeedThroughThePointsAndLoops) {
  Car<path::SplineFollower> car([](path::SplineFollower& f) {
    f.points = {Vec3(0), Vec3(0, 0, -40), Vec3(40, 0, -40), Vec3(40, 0, 0)};
    f.loop = true;
    f.speed = 10.0f;
  });
  car.s->frames(1);
  Vec3 last = car.pos();
  for (int i = 0; i < 60; ++i) {  // steady speed: 6 frames are 5 steps, 0.1 s
    car.s->frames(6);
    EXPECT_NEAR(glm::length(car.pos() - last), 1.0f, 0.05f) << i;
    last = car.pos();
  }
  // Passes through a control point.
  EXPECT_LT(glm::length(car.f->point_at(0.0f) - Vec3(0)), 1e-4f);
  car.s->seconds(car.f->length() / 10.0f);
  EXPECT_LT(car.f->progress(), car.f->length());
}

}  // namespace
