// Traffic hold zones and the rock bump.
#include <gtest/gtest.h>

#include <memory>

#include "art/props_builders.h"
#include "platform/haptics.h"
#include "platform/pathfollow.h"
#include "props/splinstop.h"
#include "props/traficstop.h"
#include "props/whel.h"
#include "support/props_fixture.h"

namespace {

// Checks props that answer trigger events by the other object's tag: two hold components that stop
// their followers while a "backcube" is in the zone, and a bus component that bumps on rocks. The
// fixture tests send the events by hand, which fixes their order and number exactly. The two
// physics tests move kinematic bodies instead, so that colliders made by the art builders have to
// raise the same events.
class HoldZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h = std::make_unique<bt::Harness>(pt::stage_options());
    pt::start_stage(*h, [this](eng::Engine& e) {
      eng::GameObject& car = e.create("car");
      ground = &car.add<path::GroundPathFollower>();
      ground->waypoints = {eng::Vec3(0, 0, 0), eng::Vec3(0, 0, -100)};
      // Differs from both 0 and 5, so the tests can tell an untouched speed (12) from a held one
      // (0) and a released one (5).
      ground->speed = 12.0f;
      eng::GameObject& tram = e.create("tram");
      spline = &tram.add<path::SplineFollower>();
      spline->points = {eng::Vec3(0, 0, 0), eng::Vec3(50, 0, 0), eng::Vec3(100, 0, 10)};
      zone = &e.create("hold_zone");
      ground_hold = &zone->add<traficstop>();
      ground_hold->stp = ground;
      // Both hold components sit on the same zone, so a single enter or leave drives the ground
      // and the spline follower together.
      spline_hold = &zone->add<splinstop>();
      spline_hold->stp = spline;
      for (int i = 0; i < 2; ++i) {
        back[i] = &e.create("back" + std::to_string(i));
        back[i]->tag = "backcube";
      }
      other = &e.create("bus");
      other->tag = "Player";
    });
  }

  // The zone is the receiver and the argument is the visitor. No collider is involved, so a test
  // may send a leave that had no enter before it.
  void enter(eng::GameObject& o) { h->e().send_trigger_enter(*zone, o); }
  void leave(eng::GameObject& o) { h->e().send_trigger_exit(*zone, o); }

  std::unique_ptr<bt::Harness> h;
  path::GroundPathFollower* ground = nullptr;
  path::SplineFollower* spline = nullptr;
  eng::GameObject* zone = nullptr;
  traficstop* ground_hold = nullptr;
  splinstop* spline_hold = nullptr;
  eng::GameObject* back[2] = {};
  eng::GameObject* other = nullptr;
};

TEST_F(HoldZoneTest, HoldsWhileABackcubeIsInsideAndGoesOnAtFive) {
  enter(*back[0]);
  EXPECT_TRUE(ground->hold);
  EXPECT_EQ(ground->speed, 0.0f);
  EXPECT_TRUE(spline->paused());
  leave(*back[0]);
  EXPECT_FALSE(ground->hold);
  EXPECT_EQ(ground->speed, 5.0f);  // not the 12 it had before
  EXPECT_FALSE(spline->paused());
  EXPECT_TRUE(back[0]->active_self());
}

// The hold is a plain on/off state, not a count of visitors: after enter, enter, leave it is
// already off with back[1] still inside, and the second leave changes nothing.
TEST_F(HoldZoneTest, FirstOfTwoBackcubesToLeaveReleases) {
  enter(*back[0]);
  enter(*back[1]);
  leave(*back[0]);
  EXPECT_FALSE(ground->hold);
  EXPECT_EQ(ground->speed, 5.0f);
  EXPECT_FALSE(spline->paused());
  leave(*back[1]);
  EXPECT_FALSE(ground->hold);
  EXPECT_FALSE(spline->paused());
}

TEST_F(HoldZoneTest, LeaveWithoutEntryStillReleases) {
  // The hold is set by hand and the speed stays 12, so the 5 below shows that leaving writes the
  // speed itself, without needing an earlier enter.
  ground->hold = true;
  spline->pause(0.0f);
  leave(*back[1]);
  EXPECT_FALSE(ground->hold);
  EXPECT_EQ(ground->speed, 5.0f);
  EXPECT_FALSE(spline->paused());
}

TEST_F(HoldZoneTest, OtherTagsNeitherHoldNorRelease) {
  enter(*other);
  EXPECT_FALSE(ground->hold);
  EXPECT_EQ(ground->speed, 12.0f);
  EXPECT_FALSE(spline->paused());
  // A real hold has to be in place first, or the leave of the other object would have nothing to
  // release and the check would prove nothing.
  enter(*back[0]);
  leave(*other);
  EXPECT_TRUE(ground->hold);
  EXPECT_TRUE(spline->paused());
}

TEST_F(HoldZoneTest, SplineHoldHasNoTimeLimit) {
  enter(*back[0]);
  pt::advance_game(*h, 30.0);
  EXPECT_TRUE(spline->paused());
  // Progress is sampled while paused and compared exactly: a paused follower must not creep at
  // all, even after 30 seconds.
  const float at = spline->progress();
  pt::advance_game(*h, 1.0);
  EXPECT_EQ(spline->progress(), at);
}

// Through real physics: a kinematic car tagged "backcube" drives into a built hold zone.
TEST(HoldZonePhysics, TriggerOfABuiltZoneHoldsAndReleasesTheCar) {
  bt::Harness h(pt::stage_options());
  path::GroundPathFollower* held = nullptr;
  eng::GameObject* leader = nullptr;
  eng::GameObject* zone = nullptr;
  pt::start_stage(h, [&](eng::Engine& e) {
    eng::GameObject& follower = e.create("follower");
    follower.transform().local_position = eng::Vec3(0, 0, 40);
    follower.add<eng::RigidBody>().set_kinematic(true);
    follower.add<eng::Collider>(eng::ColliderShape::Box, eng::Vec3(2, 1.5f, 4));
    held = &follower.add<path::GroundPathFollower>();
    held->waypoints = {eng::Vec3(0, 0, 40), eng::Vec3(0, 0, -200)};
    held->loop = false;
    held->speed = 9.0f;
    zone = &art::hold_zone(e, nullptr, *held, eng::Vec3(4, 3, 8));
    // The follower drives along x = 0, the zone stands at x = 60 and the leader waits at x = -60,
    // so the follower never meets the zone that holds it and only the leader can trigger it.
    zone->transform().local_position = eng::Vec3(60, 1, 0);
    leader = &e.create("leader");
    leader->tag = "backcube";
    leader->transform().local_position = eng::Vec3(-60, 1, 0);
    leader->add<eng::RigidBody>().set_kinematic(true);
    leader->add<eng::Collider>(eng::ColliderShape::Box, eng::Vec3(2, 1.5f, 2));
  });
  // Lets physics run with everything apart, which shows that the built zone does not hold by
  // itself.
  h.advance(0.2);
  EXPECT_FALSE(held->hold);
  // The leader jumps straight into the zone; the enter is raised by the physics steps in the
  // advance that follows, not by the move itself.
  leader->transform().set_position(zone->transform().position());
  h.advance(0.2);
  EXPECT_TRUE(held->hold);
  EXPECT_EQ(held->speed, 0.0f);
  leader->transform().set_position(eng::Vec3(-60, 1, 0));
  h.advance(0.2);
  EXPECT_FALSE(held->hold);
  // The speed goes 9, 0, 5: the release speed is fixed here too, not the one from before the hold.
  EXPECT_EQ(held->speed, 5.0f);
}

// Here the component sits on the bus, so the bus is the receiver of each event and the rock the
// visitor. The bus gets no collider, which leaves the events sent by hand as the only contacts to
// count.
class RockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h = std::make_unique<bt::Harness>(pt::stage_options());
    pt::start_stage(*h, [this](eng::Engine& e) {
      bus = &e.create("bus");
      bump = &bus->add<whel>();
      haptics = &bus->add<hap::Haptics>();
      bump->sb = haptics;
      eng::GameObject& s = e.create("rock_bump_sound", bus);
      bump->v_sound = &s.add<eng::AudioSource>("rock_bump");
      for (int i = 0; i < 2; ++i) rocks[i] = &art::road_rock(e, nullptr);
    });
  }
  std::unique_ptr<bt::Harness> h;
  eng::GameObject* bus = nullptr;
  whel* bump = nullptr;
  hap::Haptics* haptics = nullptr;
  eng::GameObject* rocks[2] = {};
};

TEST_F(RockTest, EveryRockContactBumpsAndRestartsTheSound) {
  // The tag comes from the art builder, and the bump depends on it, so it is checked before any
  // contact is sent.
  ASSERT_EQ(rocks[0]->tag, "rock");
  h->e().send_trigger_enter(*bus, *rocks[0]);
  h->frames(2);
  h->e().send_trigger_enter(*bus, *rocks[1]);
  EXPECT_EQ(haptics->played(), 2);
  auto& kinds = h->app().haptics;
  // Must be fatal: the next lines index both entries.
  ASSERT_EQ(kinds.size(), 2u);
  EXPECT_EQ(kinds[0], eng::AppServices::HapticKind::Selection);
  EXPECT_EQ(kinds[1], eng::AppServices::HapticKind::Selection);
  EXPECT_EQ(bump->v_sound->play_count(), 2);
  EXPECT_TRUE(rocks[0]->active_self());
  EXPECT_TRUE(rocks[1]->active_self());
  // The same rock again: it stays on the road and bumps every time.
  h->e().send_trigger_enter(*bus, *rocks[0]);
  EXPECT_EQ(haptics->played(), 3);
  EXPECT_EQ(bump->v_sound->play_count(), 3);
}

TEST_F(RockTest, LeavingARockOrMeetingOtherTagsDoesNothing) {
  // Leaving is tried with a real rock, so the tag matches and only the kind of event can keep the
  // bump from happening.
  h->e().send_trigger_exit(*bus, *rocks[0]);
  eng::GameObject& cone = h->e().create("cone");
  cone.tag = "parkingfail";
  h->e().send_trigger_enter(*bus, cone);
  EXPECT_EQ(haptics->played(), 0);
  EXPECT_EQ(bump->v_sound->play_count(), 0);
}

TEST(RockPhysics, BusBodyOverABuiltRockBumps) {
  bt::Harness h(pt::stage_options());
  eng::GameObject* bus = nullptr;
  hap::Haptics* haptics = nullptr;
  pt::start_stage(h, [&](eng::Engine& e) {
    bus = &e.create("bus");
    bus->transform().local_position = eng::Vec3(0, 1.7f, 50);
    bus->add<eng::RigidBody>().set_kinematic(true);
    bus->add<eng::Collider>(eng::ColliderShape::Box, eng::Vec3(2.5f, 3.2f, 12));
    auto& w = bus->add<whel>();
    haptics = &bus->add<hap::Haptics>();
    // Only the haptics are wired and v_sound is not set, so the bump has to work without a sound.
    w.sb = haptics;
    art::road_rock(e, nullptr);
  });
  h.advance(0.2);
  EXPECT_EQ(haptics->played(), 0);
  // Driving off between passes is what makes the second contact a new one. The count equals the
  // pass number, 1 then 2, so standing on the rock for 0.2 s bumps once and not on every physics
  // step.
  for (int pass = 1; pass <= 2; ++pass) {
    bus->transform().set_position(eng::Vec3(0, 1.7f, 0));
    h.advance(0.2);
    EXPECT_EQ(haptics->played(), pass);
    bus->transform().set_position(eng::Vec3(0, 1.7f, 50));
    h.advance(0.2);
  }
}

}  // namespace
