// The railway crossing on a staged bus: the 20 s train, the 2 s lift, the scenery switches.
#include <gtest/gtest.h>

#include <memory>

#include "art/props_builders.h"
#include "menu/mainmanu.h"
#include "props/train.h"
#include "props/train_run.h"
#include "support/props_fixture.h"

namespace {

// Fixture for the crossing tests. SetUp only makes the harness; stage() must run before a test
// uses bus, crossing or zone, which are null until then. They point at objects created in the
// harness's engine, so they are good only as long as that harness lives.
class CrossingTest : public ::testing::Test {
 protected:
  void SetUp() override { h = std::make_unique<bt::Harness>(pt::stage_options()); }

  // The level is set before the scene is built, because the component picks its scenery by it. It
  // is a global that outlives a test, so each test sets its own here.
  void stage(int pk_level, bool real_crossing = false) {
    mainmanu::pk_levelno = pk_level;
    pt::start_stage(*h, [this, real_crossing](eng::Engine& e) { build(e, real_crossing); });
  }

  // Wires a train component on a kinematic bus either to the builder's parts or to bare objects.
  // Both ways start from the same state, which the tests then see flip: train, sound and green
  // light hidden, red light shown.
  void build(eng::Engine& e, bool real_crossing) {
    bus = &e.create("bus");
    bus->add<eng::RigidBody>().set_kinematic(true);
    crossing = &bus->add<train>();
    if (real_crossing) {
      CrossingParts c = art::crossing(e, nullptr, 8.0f);
      crossing->traain = c.traain;
      crossing->t_sound = c.t_sound;
      crossing->green_light = c.green_light;
      crossing->red_light = c.red_light;
      crossing->b1 = c.b1;
      crossing->b2 = c.b2;
    } else {
      crossing->traain = &e.create("traain");
      crossing->traain->set_active(false);
      crossing->t_sound = &e.create("t_sound");
      crossing->t_sound->add<eng::AudioSource>("train", true, true);
      crossing->t_sound->set_active(false);
      crossing->green_light = &e.create("green_light");
      crossing->green_light->set_active(false);
      crossing->red_light = &e.create("red_light");
      crossing->b1 = &pt::lifting_gate(e, "barrier_1", 1.6f);
      crossing->b2 = &pt::lifting_gate(e, "barrier_2", 1.6f);
    }
    // The scenery starts with m_env shown and stp_8 hidden, so a change of either comes from the
    // component.
    crossing->m_env = &e.create("m_env");
    crossing->stp_8 = &e.create("stp_8");
    crossing->stp_8->set_active(false);
    zone = &e.create("crossing_zone");
    // The component reacts to this tag; OtherTagsDoNothing sends a different one.
    zone->tag = "traincube";
  }

  // Sends the enter event directly, without colliders or a physics step, so tests can check the
  // result on the next line.
  void arrive() { h->e().send_trigger_enter(*bus, *zone); }

  bool shown(eng::GameObject* o) const { return o->active_self(); }

  std::unique_ptr<bt::Harness> h;
  eng::GameObject* bus = nullptr;
  train* crossing = nullptr;
  eng::GameObject* zone = nullptr;
};

TEST_F(CrossingTest, TrainPassesForTwentySecondsThenTheBarriersLiftForTwo) {
  stage(2);
  train& c = *crossing;
  EXPECT_FALSE(shown(c.traain));
  EXPECT_TRUE(shown(c.red_light));
  arrive();
  EXPECT_TRUE(shown(c.t_sound));
  EXPECT_TRUE(shown(c.traain));
  // The zone is switched off on arrival, which is what keeps a later visit from starting the train
  // again.
  EXPECT_FALSE(zone->active_self());
  EXPECT_TRUE(c.t_sound->get<eng::AudioSource>()->is_playing());

  // Stops just short of the 20 s mark; the next advance of 0.1 s ends at 20.05 s, just past it.
  pt::advance_game(*h, 19.95);
  EXPECT_TRUE(shown(c.traain));
  EXPECT_TRUE(shown(c.t_sound));
  EXPECT_FALSE(c.b1->enabled());
  EXPECT_FALSE(c.b2->enabled());
  EXPECT_TRUE(shown(c.red_light));
  EXPECT_FALSE(shown(c.green_light));

  pt::advance_game(*h, 0.1);
  EXPECT_FALSE(shown(c.traain));
  EXPECT_FALSE(shown(c.t_sound));
  EXPECT_TRUE(c.b1->enabled());
  EXPECT_TRUE(c.b2->enabled());
  EXPECT_TRUE(shown(c.green_light));
  EXPECT_FALSE(shown(c.red_light));

  pt::advance_game(*h, 1.85);  // 21.9 s
  EXPECT_TRUE(c.b1->enabled());
  pt::advance_game(*h, 0.15);  // 22.05 s
  EXPECT_FALSE(c.b1->enabled());
  EXPECT_FALSE(c.b2->enabled());
  // Disabling stops the lift where it stands: both arms stay up.
  for (eng::Animator* b : {c.b1, c.b2}) {
    // The arm's rotation about Z is its lift angle.
    const eng::Quat arm = b->object().child("arm")->transform().local_rotation;
    EXPECT_NEAR(glm::degrees(glm::roll(arm)), 85.0f, 0.5f);
  }
}

// Through real contacts: the bus drives into the zone, on past the crossing, and back into it
// after the train has gone; the second visit brings no train.
TEST_F(CrossingTest, SecondVisitFindsNoZone) {
  stage(1);
  // The zone is 4 m deep, so it covers z from -32 to -28. The 12 m bus covers -6 to 6 at the
  // start, overlaps the zone at -30, and is clear of it again at -60, where it covers -66 to -54.
  zone->transform().set_position(eng::Vec3(0, 0, -30));
  zone->add<eng::Collider>(eng::ColliderShape::Box, eng::Vec3(8, 4, 4), true);
  bus->add<eng::Collider>(eng::ColliderShape::Box, eng::Vec3(2.5f, 3, 12));
  // Jumps the bus to z and waits for two physics steps, so that contacts at the new place are
  // reported before the caller checks.
  auto drive_to = [&](float z) {
    bus->transform().set_position(eng::Vec3(0, 0, z));
    pt::until_next_physics_step(*h);
    pt::until_next_physics_step(*h);
  };
  drive_to(0);
  ASSERT_FALSE(shown(crossing->traain));
  drive_to(-30);
  ASSERT_TRUE(shown(crossing->traain)) << "the first visit";
  drive_to(-60);
  // Longer than the 20 s train plus the 2 s lift, so the first run is over before the bus returns.
  pt::advance_game(*h, 23.0);
  ASSERT_FALSE(shown(crossing->traain));

  drive_to(-30);
  pt::advance_game(*h, 1.0);
  EXPECT_FALSE(shown(crossing->traain));
  EXPECT_FALSE(shown(crossing->t_sound));
  EXPECT_FALSE(zone->active_in_hierarchy());
}

TEST_F(CrossingTest, OtherTagsDoNothing) {
  stage(1);
  eng::GameObject& stop = h->e().create("stop");
  stop.tag = "start_parking";
  h->e().send_trigger_enter(*bus, stop);
  EXPECT_FALSE(shown(crossing->traain));
  EXPECT_FALSE(shown(crossing->t_sound));
  EXPECT_TRUE(stop.active_self());
}

// What a level shows: m_env once the scene has started, then m_env and stp_8 once the bus has
// arrived.
struct SceneryCase {
  int level;
  bool env_after_start;
  bool env_after_arrival;
  bool stp8_after_arrival;
};

class CrossingSceneryTest : public CrossingTest,
                            public ::testing::WithParamInterface<SceneryCase> {};

TEST_P(CrossingSceneryTest, SwitchesSceneryByLevel) {
  const SceneryCase& s = GetParam();
  stage(s.level);
  EXPECT_EQ(shown(crossing->m_env), s.env_after_start);
  arrive();
  EXPECT_EQ(shown(crossing->m_env), s.env_after_arrival);
  EXPECT_EQ(shown(crossing->stp_8), s.stp8_after_arrival);
  // The train runs the same way in every level.
  EXPECT_TRUE(shown(crossing->traain));
  pt::advance_game(*h, 20.1);
  EXPECT_TRUE(crossing->b1->enabled());
  EXPECT_TRUE(shown(crossing->green_light));
}

// Three levels stand out: 4 and 6 hide m_env from the start, while 8 keeps it until the arrival
// and then swaps it for stp_8.
INSTANTIATE_TEST_SUITE_P(
    Levels, CrossingSceneryTest,
    ::testing::Values(SceneryCase{0, true, true, false}, SceneryCase{1, true, true, false},
                      SceneryCase{2, true, true, false}, SceneryCase{3, true, true, false},
                      SceneryCase{4, false, false, false}, SceneryCase{5, true, true, false},
                      SceneryCase{6, false, false, false}, SceneryCase{7, true, true, false},
                      SceneryCase{8, true, false, true}, SceneryCase{9, true, true, false},
                      SceneryCase{10, true, true, false}),
    [](const auto& i) { return "level" + std::to_string(i.param.level); });

// The table above starts these levels with m_env shown, so it cannot tell showing it from leaving
// it alone. Hiding it first makes the difference visible.
TEST_F(CrossingTest, LevelsThatShowTheGroupAtTheCrossingShowItFromHidden) {
  for (int level : {1, 5, 7}) {
    SCOPED_TRACE(level);
    // A fresh harness for each level; the fixture's pointers into the old one are stale until
    // stage() sets them again.
    h = std::make_unique<bt::Harness>(pt::stage_options());
    stage(level);
    crossing->m_env->set_active(false);
    arrive();
    EXPECT_TRUE(shown(crossing->m_env));
  }
}

TEST_F(CrossingTest, PauseHoldsTheTrainAndTheBarriers) {
  stage(3);
  arrive();
  pt::advance_game(*h, 10.0);
  h->e().time().time_scale = 0;
  // Only 10 s of the train are left, so a timer that ignored the time scale would run out during
  // these 30 s. After the pause, 9.9 s more makes 19.9 s of game time and the train is still
  // there; another 0.2 s ends it.
  h->advance(30.0);
  EXPECT_TRUE(shown(crossing->traain));
  EXPECT_FALSE(crossing->b1->enabled());
  h->e().time().time_scale = 1;
  pt::advance_game(*h, 9.9);
  EXPECT_TRUE(shown(crossing->traain));
  pt::advance_game(*h, 0.2);
  EXPECT_FALSE(shown(crossing->traain));
  EXPECT_TRUE(crossing->b1->enabled());
}

// The builder's crossing: a real train moving across the road while it is shown.
TEST_F(CrossingTest, BuiltTrainCrossesTheRoadWhileShown) {
  stage(2, true);
  eng::GameObject* tr = crossing->traain;
  // True if a car covers x, counting 7.8 m either side of its centre: a car at 5 covers -2.8 to
  // 12.8, and so the road at 0.
  auto train_spans = [&](float x) {
    for (eng::GameObject* car : tr->children()) {
      const float cx = car->transform().position().x;
      if (x > cx - 7.8f && x < cx + 7.8f) return true;
    }
    return false;
  };
  EXPECT_FALSE(tr->active_self());
  EXPECT_FALSE(crossing->t_sound->active_self());
  EXPECT_EQ(crossing->t_sound->get<eng::AudioSource>()->clip, "train");
  EXPECT_TRUE(crossing->red_light->active_self());
  EXPECT_FALSE(crossing->green_light->active_self());

  arrive();
  const float x0 = tr->transform().position().x;
  EXPECT_LT(x0, -30.0f);  // it comes from afar
  pt::advance_game(*h, 8.0);
  EXPECT_TRUE(train_spans(0.0f)) << "the train is on the road at 8 s";
  EXPECT_GT(tr->transform().position().x, x0 + 60.0f);
  // Now at 19.9 s: the train is still shown, but its last car must have left the road.
  pt::advance_game(*h, 11.9);
  EXPECT_FALSE(train_spans(0.0f)) << "the road is clear before the barriers lift";
  pt::advance_game(*h, 0.2);
  EXPECT_FALSE(tr->active_self());
  // Barriers of the builder finish lifting within the 2 s the crossing gives them.
  EXPECT_LE(crossing->b1->length(), 2.0f);
  EXPECT_LE(crossing->b2->length(), 2.0f);
  pt::advance_game(*h, 2.0);
  for (eng::Animator* b : {crossing->b1, crossing->b2}) {
    const eng::Quat arm = b->object().child("arm")->transform().local_rotation;
    EXPECT_NEAR(glm::degrees(glm::roll(arm)), 85.0f, 0.5f);
  }
}

TEST_F(CrossingTest, BuiltTrainStartsAfreshAtASecondShowing) {
  stage(2, true);
  eng::GameObject* tr = crossing->traain;
  auto* run = tr->get<props::TrainRun>();
  ASSERT_NE(run, nullptr);
  // Shows the train directly, without an arrival, so the crossing's own timing plays no part.
  tr->set_active(true);
  pt::advance_game(*h, 3.0);
  EXPECT_NEAR(tr->transform().local_position.x, run->start.x + 3.0f * run->speed, 0.5f);
  tr->set_active(false);
  tr->set_active(true);
  // Checked before any time passes: showing the train puts it back at its start at once, not on a
  // later frame.
  EXPECT_FLOAT_EQ(tr->transform().local_position.x, run->start.x);
  h->e().time().time_scale = 0;
  h->advance(2.0);
  EXPECT_FLOAT_EQ(tr->transform().local_position.x, run->start.x);  // paused: it stands
}

}  // namespace
