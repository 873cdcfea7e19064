// Trigger volumes and collisions through the Bullet world, as components see them.
#include "physics_fixture.h"
#include "platform/pathfollow.h"

namespace {

using eng::Vec3;

// Deactivates a zone with the given tag as soon as its object enters it (one-shot zones).
class OneShot : public eng::Component {
 public:
  std::string tag;
  int entered = 0, exited = 0;
  void OnTriggerEnter(eng::GameObject& o) override {
    if (o.tag != tag) return;
    ++entered;
    // Switches the zone off from inside its own enter event. Exits are counted as well, to show
    // that none follows for such a zone.
    o.set_active(false);
  }
  void OnTriggerExit(eng::GameObject& o) override { exited += o.tag == tag ? 1 : 0; }
};

// bus points at objects living in the scene, so the builder passed to s fills it and it is of no
// use before that. go needs it filled, and the throttle it sets stays on for the rest of the
// drive.
struct Drive {
  pt::Bus bus;
  std::unique_ptr<pt::Scene> s;
  void go(float throttle = 0.6f) {
    bus.vc->engine_running = true;
    bus.vc->throttle = throttle;
  }
};

// The zone reaches from z -37 to -43 and the bus drives towards negative z. Waiting until it is
// past -70 lets its whole length clear the zone, so a missing or doubled exit shows.
TEST(Contacts, TriggerEnterAndExitFireOncePerPassWithTheTag) {
  Drive d;
  pt::Recorder* zone_rec = nullptr;
  d.s = std::make_unique<pt::Scene>([&](eng::Engine& e) {
    pt::ground(e);
    d.bus = pt::make_bus(e);
    auto& zone = pt::box(e, "zone", "turnleft", Vec3(0, 1.5f, -40), Vec3(10, 3, 6), true);
    zone_rec = &zone.add<pt::Recorder>();
  });
  d.s->seconds(1.0);
  d.go();
  ASSERT_TRUE(d.s->until([&] { return d.bus.root->transform().position().z < -70.0f; }, 30));
  EXPECT_EQ(d.bus.rec->events, (std::vector<std::string>{"enter turnleft", "exit turnleft"}));
  // The zone hears of the bus too (a zone's own listeners), named by the bus's tag.
  EXPECT_EQ(zone_rec->events, (std::vector<std::string>{"enter Player", "exit Player"}));
}

// The zone is 30 deep, from z -25 to -55, and the bumper and roof box reach it at different
// moments. Overlaps have to be gathered per body; counted per collider, one pass would give
// several enters and exits.
TEST(Contacts, ABodyWithSeveralCollidersEntersOnce) {
  Drive d;
  d.s = std::make_unique<pt::Scene>([&](eng::Engine& e) {
    pt::ground(e);
    d.bus = pt::make_bus(e);
    // A bumper and a roof box: more colliders of the same body.
    auto& bumper = e.create("bumper", d.bus.root);
    bumper.transform().local_position = Vec3(0, 0.6f, -6.0f);
    bumper.add<eng::Collider>(eng::ColliderShape::Box, Vec3(2.5f, 0.3f, 0.3f));
    auto& roof = e.create("roof", d.bus.root);
    roof.transform().local_position = Vec3(0, 3.2f, 0);
    roof.add<eng::Collider>(eng::ColliderShape::Box, Vec3(1.6f, 0.2f, 3.0f));
    pt::box(e, "zone", "pbus", Vec3(0, 2, -40), Vec3(10, 4, 30), true);
  });
  d.s->seconds(1.0);
  d.go();
  ASSERT_TRUE(d.s->until([&] { return d.bus.root->transform().position().z < -80.0f; }, 30));
  EXPECT_EQ(d.bus.rec->count("enter pbus"), 1);
  EXPECT_EQ(d.bus.rec->count("exit pbus"), 1);
}

// The block's top is at 1 and the crate's underside starts at 2.5, so the crate falls 1.5 and
// rests. The lasting touch gives one hit on each side; only losing the contact and landing again
// gives another.
TEST(Contacts, CollisionFiresOncePerContactStart) {
  pt::Recorder* crate_rec = nullptr;
  pt::Recorder* block_rec = nullptr;
  eng::GameObject* crate = nullptr;
  pt::Scene s([&](eng::Engine& e) {
    pt::ground(e);
    auto& block = pt::box(e, "block", "plz", Vec3(0, 0.5f, 0), Vec3(4, 1, 4));
    block_rec = &block.add<pt::Recorder>();
    crate = &pt::box(e, "crate", "crate", Vec3(0, 3, 0), Vec3(1));
    crate->add<eng::RigidBody>().mass = 20.0f;
    crate_rec = &crate->add<pt::Recorder>();
  });
  s.seconds(3.0);  // lands and rests, touching every step
  EXPECT_EQ(crate_rec->events, std::vector<std::string>{"hit plz"});
  EXPECT_EQ(block_rec->events, std::vector<std::string>{"hit crate"});
  // Lifted off and dropped again: a second contact start.
  crate->transform().local_position = Vec3(0, 4, 0);
  s.seconds(3.0);
  EXPECT_EQ(crate_rec->count("hit plz"), 2);
}

// The throttle stays on against the wall, so reporting the contact on each step would push the
// count far above 1.
TEST(Contacts, PushingIntoAWallIsOneCollision) {
  Drive d;
  d.s = std::make_unique<pt::Scene>([&](eng::Engine& e) {
    pt::ground(e);
    d.bus = pt::make_bus(e);
    pt::box(e, "cone", "parkingfail", Vec3(0, 1.5f, -25), Vec3(6, 3, 1));
  });
  d.s->seconds(1.0);
  d.go(0.5f);
  d.s->seconds(10.0);  // reaches the wall and keeps pushing
  EXPECT_EQ(d.bus.rec->count("hit parkingfail"), 1);
  EXPECT_EQ(d.bus.rec->count("hit ground"), 0);  // rides on its wheels, not its body
}

// The zone covers z -8 to 8, so the bus stands in it from the start. Switching it off drops the
// overlap without an exit, and switching it on counts as a new arrival, hence two enters and no
// exit.
TEST(Contacts, ADeactivatedZoneEndsWithoutExitAndEntersAgainWhenBack) {
  Drive d;
  eng::GameObject* zone = nullptr;
  d.s = std::make_unique<pt::Scene>([&](eng::Engine& e) {
    pt::ground(e);
    d.bus = pt::make_bus(e);
    zone = &pt::box(e, "zone", "pbus", Vec3(0, 1.5f, 0), Vec3(8, 3, 16), true);
  });
  d.s->seconds(0.5);
  EXPECT_EQ(d.bus.rec->events, std::vector<std::string>{"enter pbus"});
  zone->set_active(false);
  d.s->seconds(0.5);
  EXPECT_EQ(d.bus.rec->events, std::vector<std::string>{"enter pbus"});
  zone->set_active(true);
  d.s->seconds(0.5);
  EXPECT_EQ(d.bus.rec->events, (std::vector<std::string>{"enter pbus", "enter pbus"}));
}

// The body turns kinematic and back three times without moving away. The overlap has to survive
// each change, or a bus held at a stop would enter that stop again on release.
TEST(Contacts, FreezingAndFreeingTheBusInsideAZoneIsNoNewPass) {
  Drive d;
  d.s = std::make_unique<pt::Scene>([&](eng::Engine& e) {
    pt::ground(e);
    d.bus = pt::make_bus(e);
    pt::box(e, "stop", "pbus", Vec3(0, 1.5f, 0), Vec3(8, 3, 16), true);
  });
  d.s->seconds(0.5);
  for (int i = 0; i < 3; ++i) {
    d.bus.body->set_kinematic(true);
    d.s->seconds(0.5);
    d.bus.body->set_kinematic(false);
    d.s->seconds(0.5);
  }
  EXPECT_EQ(d.bus.rec->events, std::vector<std::string>{"enter pbus"});
}

// The zones span z -28 to -32 and -34 to -38, and each goes off on its first touch. Two enters
// therefore mean one per zone, and there are no exits because a zone switched off ends without
// one.
TEST(Contacts, OneShotZonesThatSwitchThemselvesOffFireOnce) {
  Drive d;
  OneShot* shot = nullptr;
  d.s = std::make_unique<pt::Scene>([&](eng::Engine& e) {
    pt::ground(e);
    d.bus = pt::make_bus(e);
    shot = &d.bus.root->add<OneShot>();
    shot->tag = "turnright";
    pt::box(e, "zone1", "turnright", Vec3(0, 1.5f, -30), Vec3(10, 3, 4), true);
    pt::box(e, "zone2", "turnright", Vec3(0, 1.5f, -36), Vec3(10, 3, 4), true);
  });
  d.s->seconds(1.0);
  d.go();
  ASSERT_TRUE(d.s->until([&] { return d.bus.root->transform().position().z < -60.0f; }, 30));
  EXPECT_EQ(shot->entered, 2);
  EXPECT_EQ(shot->exited, 0);
  EXPECT_FALSE(d.s->obj("zone1")->active_self());
}

// The path is 60 long and at speed 10 takes 6 seconds, so after 7 the car is well past the zone,
// which spans x -2 to 2. Neither side is a dynamic body, yet the zone must hear the car come and
// go.
TEST(Contacts, KinematicTrafficCarEntersAHoldZone) {
  pt::Recorder* zone_rec = nullptr;
  eng::GameObject* car = nullptr;
  pt::Scene s([&](eng::Engine& e) {
    pt::ground(e);
    car = &e.create("car");
    car->tag = "backcube";
    car->transform().local_position = Vec3(-30, 0, 0);
    car->add<eng::RigidBody>().set_kinematic(true);
    car->add<eng::Collider>(eng::ColliderShape::Box, Vec3(1.8f, 1.4f, 4.3f)).center =
        Vec3(0, 0.7f, 0);
    auto& f = car->add<path::GroundPathFollower>();
    f.waypoints = {Vec3(-30, 0, 0), Vec3(30, 0, 0)};
    f.loop = false;
    f.speed = 10.0f;
    f.turn_rate = 720.0f;
    auto& zone = pt::box(e, "hold", "stopzone", Vec3(0, 1, 0), Vec3(4, 2, 6), true);
    zone_rec = &zone.add<pt::Recorder>();
  });
  s.seconds(7.0);
  EXPECT_GT(car->transform().position().x, 25.0f);
  EXPECT_EQ(zone_rec->events, (std::vector<std::string>{"enter backcube", "exit backcube"}));
}

// go is not called, so the test gives the bus no throttle. The car approaches from z -40 at speed
// 4, which is 44 units in the 11 seconds, enough to reach the bus and shove it towards positive z.
TEST(Contacts, TheBusCollidesWithAKinematicCarAndIsPushed) {
  Drive d;
  eng::GameObject* car = nullptr;
  d.s = std::make_unique<pt::Scene>([&](eng::Engine& e) {
    pt::ground(e);
    d.bus = pt::make_bus(e);
    car = &e.create("car");
    car->tag = "car";
    car->transform().local_position = Vec3(0, 0, -40);
    car->add<eng::RigidBody>().set_kinematic(true);
    car->add<eng::Collider>(eng::ColliderShape::Box, Vec3(1.8f, 1.4f, 4.3f)).center =
        Vec3(0, 0.7f, 0);
    auto& f = car->add<path::GroundPathFollower>();
    f.waypoints = {Vec3(0, 0, -40), Vec3(0, 0, 40)};
    f.loop = false;
    f.speed = 4.0f;
    f.turn_rate = 720.0f;
  });
  d.s->seconds(1.0);
  const float z0 = d.bus.root->transform().position().z;
  d.s->seconds(10.0);
  EXPECT_EQ(d.bus.rec->count("hit car"), 1);
  EXPECT_GT(d.bus.root->transform().position().z, z0 + 2.0f);  // shoved backwards
  EXPECT_GT(d.bus.body->velocity.z, 1.0f);
}

// The feeler is 0.5 high and centred at 0.45, so it spans 0.2 to 0.7 above the bus's root. The
// rocks are 0.3 high and stand from 0 up, which leaves an overlap of about 0.1.
TEST(Contacts, ATriggerRidingOnTheBusMeetsStaticRocks) {
  Drive d;
  d.s = std::make_unique<pt::Scene>([&](eng::Engine& e) {
    pt::ground(e);
    d.bus = pt::make_bus(e);
    auto& feeler = e.create("wheel_feeler", d.bus.root);
    feeler.transform().local_position = Vec3(0, 0.45f, -3.3f);
    feeler.add<eng::Collider>(eng::ColliderShape::Box, Vec3(1.6f, 0.5f, 1.0f), true);
    // Low rocks between the wheels, under the body.
    pt::box(e, "rock1", "rock", Vec3(0, 0.15f, -30), Vec3(0.5f, 0.3f, 0.5f));
    pt::box(e, "rock2", "rock", Vec3(0, 0.15f, -50), Vec3(0.5f, 0.3f, 0.5f));
  });
  d.s->seconds(1.0);
  d.go(0.5f);
  ASSERT_TRUE(d.s->until([&] { return d.bus.root->transform().position().z < -65.0f; }, 30));
  // Told to the bus (the body the trigger rides on), once per rock.
  EXPECT_EQ(d.bus.rec->count("enter rock"), 2);
  EXPECT_EQ(d.bus.rec->count("exit rock"), 2);
  EXPECT_EQ(d.bus.rec->count("enter ground"), 0);  // the feeler stays clear of the ground
}

TEST(Contacts, AStaticColliderMovedByCodeMovesInPhysics) {
  Drive d;
  eng::GameObject* gate = nullptr;
  d.s = std::make_unique<pt::Scene>([&](eng::Engine& e) {
    pt::ground(e);
    d.bus = pt::make_bus(e);
    gate = &pt::box(e, "gate", "gate", Vec3(0, 1.5f, -30), Vec3(8, 3, 0.5f));
  });
  d.s->seconds(1.0);
  d.go(0.5f);
  ASSERT_TRUE(d.s->until([&] { return d.bus.rec->count("hit gate") > 0; }, 20));
  d.s->seconds(2.0);  // pushing on against it
  EXPECT_EQ(d.bus.rec->count("hit gate"), 1);
  const float held_at = d.bus.root->transform().position().z;
  // The gate is 3 high, so at 10 its lower edge is at 8.5, above the bus. The throttle is still on
  // from go, and the bus drives on by itself once physics follows the moved transform.
  gate->transform().local_position.y = 10.0f;  // the barrier lifts
  d.s->seconds(8.0);
  EXPECT_LT(d.bus.root->transform().position().z, held_at - 15.0f);
}

// The zone first spans z -52 to -68, away from the bus, so no event is the baseline. Moved to 0 it
// spans -8 to 8, around the bus.
TEST(Contacts, AZoneMovedByCodeMeetsWhatStandsAtItsNewPlace) {
  // A static zone is left alone by the physics step until code moves it; then it counts at once.
  Drive d;
  eng::GameObject* zone = nullptr;
  d.s = std::make_unique<pt::Scene>([&](eng::Engine& e) {
    pt::ground(e);
    d.bus = pt::make_bus(e);
    zone = &pt::box(e, "zone", "stopzone", Vec3(0, 1.5f, -60), Vec3(6, 3, 16), true);
  });
  d.s->seconds(1.0);
  EXPECT_TRUE(d.bus.rec->events.empty());
  zone->transform().local_position = Vec3(0, 1.5f, 0);  // over the standing bus
  d.s->seconds(0.5);
  EXPECT_EQ(d.bus.rec->events, std::vector<std::string>{"enter stopzone"});
  // Moving a zone away does give an exit, unlike switching it off.
  zone->transform().local_position = Vec3(40, 1.5f, 0);
  d.s->seconds(0.5);
  EXPECT_EQ(d.bus.rec->events, (std::vector<std::string>{"enter stopzone", "exit stopzone"}));
}

}  // namespace
