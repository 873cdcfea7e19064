// How scene objects become Bullet objects: compounds, order of components, scale, removal,
// scene reloads.
#include "physics/bullet_world.h"
#include "physics_fixture.h"

namespace {

using eng::Vec3;

eng::GameObject& crate(eng::Engine& e, const std::string& name, Vec3 pos, bool body_first = true) {
  auto& o = e.create(name);
  o.tag = name;
  o.transform().local_position = pos;
  if (body_first) o.add<eng::RigidBody>().mass = 10.0f;
  o.add<eng::Collider>(eng::ColliderShape::Box, Vec3(1));
  if (!body_first) o.add<eng::RigidBody>().mass = 10.0f;
  return o;
}

float y_of(eng::GameObject* o) {
  return o->transform().position().y;
}

TEST(World, ABodyAddedAfterItsColliderStillOwnsIt) {
  pt::Scene s([](eng::Engine& e) {
    pt::ground(e);
    crate(e, "late", Vec3(0, 5, 0), false);
  });
  s.seconds(2.0);
  EXPECT_NEAR(y_of(s.obj("late")), 0.5f, 0.05f);  // fell and rests on the ground
}

TEST(World, ScaleSizesStaticColliders) {
  pt::Scene s([](eng::Engine& e) {
    pt::ground(e);
    auto& table = pt::box(e, "table", "table", Vec3(0, 0.5f, 0), Vec3(1));
    table.transform().local_scale = Vec3(4, 1, 4);  // 4 x 1 x 4 m
    crate(e, "crate", Vec3(1.5f, 4, 1.5f));
  });
  s.seconds(2.0);
  EXPECT_NEAR(y_of(s.obj("crate")), 1.5f, 0.05f);  // on the table, not beside it
}

TEST(World, ADisabledBodyLeavesItsColliderBehindAsAStaticOne) {
  pt::Scene s([](eng::Engine& e) {
    pt::ground(e);
    crate(e, "base", Vec3(0, 0.5f, 0));
  });
  s.seconds(1.0);
  s.obj("base")->get<eng::RigidBody>()->set_enabled(false);
  auto& top = crate(s.e(), "top", Vec3(0, 4, 0));
  s.seconds(2.0);
  EXPECT_NEAR(y_of(&top), 1.5f, 0.05f);
  EXPECT_NEAR(y_of(s.obj("base")), 0.5f, 0.05f);
}

TEST(World, StaticCollidersMovedAfterOthersCameAndWentAreStillFollowed) {
  // Removing and adding static colliders reshuffles the world's move checks: every one left must
  // still be followed when code moves it, again and again, and a removed one must stay out.
  pt::Scene s([](eng::Engine& e) {
    pt::ground(e);
    for (int i = 0; i < 12; ++i)
      pt::box(e, "post" + std::to_string(i), "post", Vec3(40.0f + 3.0f * i, 0.5f, 40), Vec3(1));
  });
  auto post = [&](int i) { return s.obj("post" + std::to_string(i)); };
  s.seconds(0.5);
  for (int i : {0, 3, 4}) post(i)->get<eng::Collider>()->set_enabled(false);
  s.seconds(0.2);
  for (int i = 0; i < 3; ++i)
    pt::box(s.e(), "late" + std::to_string(i), "post", Vec3(-40.0f - 3.0f * i, 0.5f, 40), Vec3(1));
  s.seconds(0.2);
  struct Case {
    int post;
    float x;
    float rests_at;  // the crate's height: on the post, or on the ground through a removed one
  };
  const Case cases[] = {{11, 0.0f, 1.5f}, {10, 4.0f, 1.5f}, {5, 8.0f, 1.5f}, {3, 12.0f, 0.5f}};
  // Each post goes to a waypoint first and, once physics has taken that, on under its crate.
  for (const Case& c : cases) post(c.post)->transform().local_position = Vec3(c.x, 0.5f, -20);
  s.seconds(0.3);
  for (const Case& c : cases) {
    post(c.post)->transform().local_position = Vec3(c.x, 0.5f, 0);
    crate(s.e(), "crate" + std::to_string(c.post), Vec3(c.x, 4, 0));
  }
  s.seconds(2.5);
  for (const Case& c : cases)
    EXPECT_NEAR(y_of(s.obj("crate" + std::to_string(c.post))), c.rests_at, 0.05f) << c.post;
}

TEST(World, LosingAChildColliderWhileDrivingKeepsTheBusGoing) {
  pt::Bus bus;
  eng::GameObject* roof = nullptr;
  pt::Scene s([&](eng::Engine& e) {
    pt::ground(e, 2000.0f);
    bus = pt::make_bus(e);
    roof = &e.create("roof", bus.root);
    roof->transform().local_position = Vec3(0, 3.2f, 0);
    roof->add<eng::Collider>(eng::ColliderShape::Box, Vec3(1.6f, 0.2f, 3.0f));
  });
  s.seconds(1.0);
  bus.vc->engine_running = true;
  bus.vc->throttle = 1.0f;
  s.seconds(4.0);
  const float kmh = bus.vc->speed_kmh();
  roof->set_active(false);
  s.frames(2);
  EXPECT_NEAR(bus.vc->speed_kmh(), kmh, 2.0f);
  roof->set_active(true);
  s.frames(2);
  EXPECT_GT(bus.vc->speed_kmh(), kmh - 2.0f);
}

TEST(World, EveryLoadGetsAFreshWorld) {
  pt::Bus bus;
  pt::Scene s([&](eng::Engine& e) {
    pt::ground(e);
    bus = pt::make_bus(e);
    pt::box(e, "zone", "pbus", Vec3(0, 1.5f, 0), Vec3(8, 3, 16), true);
  });
  for (int load = 0; load < 3; ++load) {
    s.seconds(0.5);
    auto* w = dynamic_cast<phys::BulletWorld*>(s.e().physics());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->static_count(), 1u);  // the ground: the zone is a trigger, the bus a body
    EXPECT_EQ(bus.rec->events, std::vector<std::string>{"enter pbus"}) << load;
    s.e().scenes().reload();
    s.frames(1);
  }
}

TEST(World, ATeleportSurvivesAFrameWithoutAStep) {
  pt::Bus bus;
  pt::Scene s([&](eng::Engine& e) {
    pt::ground(e, 2000.0f);
    bus = pt::make_bus(e);
  });
  s.seconds(1.0);
  bus.vc->engine_running = true;
  bus.vc->throttle = 1.0f;
  s.seconds(3.0);
  // Frames of 1/60 s over steps of 1/50 s: right after a step lands on a frame's end, the next
  // frame has no step of its own, only drawing between steps.
  const eng::Time& t = s.e().time();
  ASSERT_TRUE(s.until([&] { return t.time() - t.fixed_time() < 1e-6; }, 1.0));
  const Vec3 target(200, 0, 50);
  bus.root->transform().set_position(target);
  const double fixed = t.fixed_time();
  s.frames(1);
  ASSERT_EQ(t.fixed_time(), fixed);  // no step in that frame
  EXPECT_LT(glm::length(bus.root->transform().position() - target), 1e-4f);
  s.frames(2);
  EXPECT_LT(glm::length(bus.root->transform().position() - target), 1.0f);  // driven on from there
  EXPECT_GT(bus.vc->speed_kmh(), 10.0f);                                    // velocity kept
}

TEST(World, TeleportingAFrozenBusMovesItWithoutSpeed) {
  pt::Bus bus;
  pt::Scene s([&](eng::Engine& e) {
    pt::ground(e);
    bus = pt::make_bus(e);
  });
  s.seconds(1.0);
  bus.body->set_kinematic(true);
  bus.root->transform().local_position = Vec3(30, 0, 30);  // a re-spawn while held at a stop
  s.frames(3);
  EXPECT_EQ(bus.vc->speed_kmh(), 0.0f);
  EXPECT_NEAR(bus.root->transform().position().x, 30.0f, 1e-4f);
  bus.body->set_kinematic(false);
  s.seconds(1.0);
  EXPECT_NEAR(bus.root->transform().position().x, 30.0f, 0.05f);
  EXPECT_NEAR(bus.root->transform().position().y, 0.0f, 0.08f);
}

}  // namespace
