// The toll booth on a staged bus: arrival, payment, the ad path, the gate table, pause.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "ads/GoogleAdMobController.h"
#include "adsdk/network.h"
#include "menu/mainmanu.h"
#include "props/toool.h"
#include "support/props_fixture.h"

namespace {

// Index i holds the member pointer of tool_ani(i+1), so index 2 means tool_ani3. build() wires the
// gates through this table, and the level tests translate their expected indexes with it, so its
// order must stay ascending.
constexpr std::array<eng::Animator * toool::*, 9> kGateFields = {
    &toool::tool_ani1, &toool::tool_ani2, &toool::tool_ani3, &toool::tool_ani4, &toool::tool_ani5,
    &toool::tool_ani6, &toool::tool_ani7, &toool::tool_ani8, &toool::tool_ani9};

// SetUp makes only the harness. The object pointers stay null until stage() runs build(), so a
// test has to call stage() before arrive(), opened() or any check. The pointers don't own
// anything; they refer to objects in the engine that h runs.
class TollTest : public ::testing::Test {
 protected:
  void SetUp() override { h = std::make_unique<bt::Harness>(pt::stage_options()); }

  // Stages the bus with a booth whose nine gates are all wired, at pick-up level `level`.
  void stage(int level) {
    // The level is a static that outlives a scene, so it is set before the stage starts and each
    // test picks its own.
    mainmanu::pk_levelno = level;
    pt::start_stage(*h, [this](eng::Engine& e) { build(e); });
  }

  void build(eng::Engine& e) {
    pt::add_ad_controller(e);
    pt::add_ground(e);
    bus = &e.create("bus");
    bus->transform().local_position = eng::Vec3(0, 1.7f, 0);
    body = &bus->add<eng::RigidBody>();
    body->mass = 12000;
    bus->add<eng::Collider>(eng::ColliderShape::Box, eng::Vec3(2.5f, 3.2f, 12));
    booth = &bus->add<toool>();
    // gates[i] and the booth's field point at the same animator, so opened() sees directly what
    // the booth enables.
    for (std::size_t i = 0; i < kGateFields.size(); ++i) {
      gates[i] = &pt::lifting_gate(e, "gate" + std::to_string(i + 1));
      booth->*kGateFields[i] = gates[i];
    }
    eng::GameObject& door = e.create("door_sound", bus);
    booth->door_sound = &door.add<eng::AudioSource>("toll_door");
    panel = &e.create("tool_panel");
    cash = &e.create("cash_txt", panel);
    offline = &e.create("ad_txt", panel);
    // Both notices and the panel start hidden, so finding one shown later proves that something
    // turned it on. The notices are children of the panel, which is why tests read their
    // active_self(): it gives their own flag even while the panel is hidden.
    cash->set_active(false);
    offline->set_active(false);
    panel->set_active(false);
    booth->tool_panel = panel;
    booth->cash_txt = cash;
    booth->ad_txt = offline;
    zone = &e.create("toll_zone");
    zone->tag = "toolcube";
    // 80 units along x from the bus, far more than the size of either box, so the two don't
    // overlap until a test moves the bus.
    zone->transform().local_position = eng::Vec3(80, 1, 0);
    zone->add<eng::Collider>(eng::ColliderShape::Box, eng::Vec3(8, 4, 4), true);
  }

  // Sends the trigger event straight to the bus without moving it, so tests that use this don't
  // depend on the collision code. The frame afterwards lets the effects of the arrival settle.
  void arrive() {
    h->e().send_trigger_enter(*bus, *zone);
    h->frames(1);
  }

  // Index (0-based) of the enabled gates.
  std::vector<int> opened() const {
    // A gate counts as opened once its animator is enabled, which relies on lifting_gate handing
    // it over disabled. The indexes come out ascending, so a test can compare the whole vector and
    // catch an extra gate as well as a missing one.
    std::vector<int> out;
    for (int i = 0; i < 9; ++i)
      if (gates[static_cast<std::size_t>(i)]->enabled()) out.push_back(i);
    return out;
  }

  std::unique_ptr<bt::Harness> h;
  eng::GameObject* bus = nullptr;
  eng::RigidBody* body = nullptr;
  toool* booth = nullptr;
  std::array<eng::Animator*, 9> gates{};
  eng::GameObject* panel = nullptr;
  eng::GameObject* cash = nullptr;
  eng::GameObject* offline = nullptr;
  eng::GameObject* zone = nullptr;
};

TEST_F(TollTest, ArrivalHoldsTheBusShowsThePanelAndUsesUpTheZone) {
  stage(2);
  // An object with another tag goes first: it must leave the bus free and the panel hidden, which
  // shows that the tag decides and not just the contact.
  eng::GameObject& other = h->e().create("kerb");
  other.tag = "cube1";
  h->e().send_trigger_enter(*bus, other);
  EXPECT_FALSE(body->is_kinematic());
  EXPECT_FALSE(panel->active_self());

  arrive();
  EXPECT_TRUE(body->is_kinematic());
  EXPECT_TRUE(panel->active_in_hierarchy());
  EXPECT_FALSE(zone->active_self());
  EXPECT_TRUE(opened().empty());
}

TEST_F(TollTest, DrivingThroughTheSamePlaceAgainDoesNotStopTheBus) {
  stage(2);
  // Through real physics: the bus's body overlapping the zone fires it once.
  bus->transform().set_position(zone->transform().position());
  h->advance(0.2);
  ASSERT_TRUE(body->is_kinematic());
  ASSERT_FALSE(zone->active_self());
  // Undo by hand what the arrival did, so that a second stop would show up in the final checks.
  booth->tool_panel->set_active(false);
  body->set_kinematic(false);
  // Drive out and let physics run before coming back; otherwise the return would be a continued
  // overlap and not a new entry. The zone was switched off by the first arrival, so the new entry
  // must find nothing.
  bus->transform().set_position(eng::Vec3(0, 1.7f, 0));
  h->advance(0.2);
  bus->transform().set_position(zone->transform().position());
  h->advance(0.2);
  EXPECT_FALSE(body->is_kinematic());
  EXPECT_FALSE(panel->active_self());
}

// One balance before the press and what is expected after it. With key_written false the "coins"
// key is never set, and it must then read as 0. When pays is false, left equals the starting
// balance.
struct PayCase {
  const char* name;
  bool key_written;
  int coins;
  bool pays;
  int left;
};

class TollPayTest : public TollTest, public ::testing::WithParamInterface<PayCase> {};

TEST_P(TollPayTest, PaysOnlyFromAHundredCoins) {
  const PayCase& c = GetParam();
  stage(3);
  if (c.key_written) h->set_key("coins", c.coins);
  arrive();
  // The failing press has to take this notice down when it shows the cash notice.
  offline->set_active(true);  // a notice from an earlier press
  booth->coin();
  h->frames(1);
  EXPECT_EQ(h->key("coins"), c.left);
  EXPECT_TRUE(body->is_kinematic());  // held either way right after the press
  if (c.pays) {
    EXPECT_FALSE(panel->active_self());
  } else {
    EXPECT_TRUE(panel->active_self());
    EXPECT_TRUE(cash->active_self());
    EXPECT_FALSE(offline->active_self());
    // Longer than the two seconds a payment takes to release the bus, so a release scheduled by
    // mistake would be seen here.
    pt::advance_game(*h, 3.0);
    EXPECT_TRUE(body->is_kinematic());
    EXPECT_TRUE(opened().empty());
  }
}

// The passage costs 100: 350 leaves 250 and exactly 100 leaves 0. A balance of 99 or -20 stays as
// it was, so a refused press never changes the coins.
INSTANTIATE_TEST_SUITE_P(Balances, TollPayTest,
                         ::testing::Values(PayCase{"exactly100", true, 100, true, 0},
                                           PayCase{"just99", true, 99, false, 99},
                                           PayCase{"neverWritten", false, 0, false, 0},
                                           PayCase{"plenty", true, 350, true, 250},
                                           PayCase{"negative", true, -20, false, -20}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(TollTest, PaymentReleasesTheBusTwoSecondsLaterWithTheDoorAndTheGate) {
  stage(3);
  h->set_key("coins", 100);
  arrive();
  booth->coin();
  eng::AudioSource* door = booth->door_sound;
  // The two checks bracket the two-second delay: at 1.95 s nothing has happened yet, and after
  // another 0.1 s, at 2.05 s, the release, the door sound and the gate have all come.
  pt::advance_game(*h, 1.95);
  EXPECT_TRUE(body->is_kinematic());
  EXPECT_EQ(door->play_count(), 0);
  EXPECT_TRUE(opened().empty());
  pt::advance_game(*h, 0.1);
  EXPECT_FALSE(body->is_kinematic());
  EXPECT_EQ(door->play_count(), 1);
  EXPECT_EQ(opened(), std::vector<int>{2});  // level 3 opens tool_ani3
}

// Needs no stage, since gate_field is called without a booth. For example, level 1 gives index 3,
// which is tool_ani4, and level 2 gives index 0, which is tool_ani1. From level 5 to 9 the index
// is simply the level minus one.
TEST(TollGateTable, PicksTheFieldOfEachLevel) {
  // Levels 1 to 4 are wired out of order; 0, 10 and beyond open nothing.
  const std::array<int, 12> expected = {-1, 3, 0, 2, 1, 4, 5, 6, 7, 8, -1, -1};
  for (int level = 0; level < 12; ++level) {
    SCOPED_TRACE(level);
    toool::GateField f = toool::gate_field(level);
    const int e = expected[static_cast<std::size_t>(level)];
    if (e < 0)
      EXPECT_EQ(f, nullptr);
    else
      EXPECT_EQ(f, kGateFields[static_cast<std::size_t>(e)]);
  }
  // Checked apart from the loop because a negative level can't index the expected table.
  EXPECT_EQ(toool::gate_field(-1), nullptr);
}

class TollLevelTest : public TollTest, public ::testing::WithParamInterface<int> {};

// Through the reward path, which opens the gate in the same physics step.
TEST_P(TollLevelTest, RewardOpensTheTablesGateOnly) {
  const int level = GetParam();
  // The same mapping as in TollGateTable, cut off after level 10. A change to the booth's table
  // has to be made in both places.
  const std::array<int, 11> expected = {-1, 3, 0, 2, 1, 4, 5, 6, 7, 8, -1};
  stage(level);
  arrive();
  // The value 2 stands for a reward waiting to be used; the booth puts it back to 1 when it
  // releases the bus, so one reward frees it once.
  GoogleAdMobController::r_count = 2;
  pt::until_next_physics_step(*h);
  EXPECT_FALSE(body->is_kinematic());
  EXPECT_EQ(booth->door_sound->play_count(), 1);  // the door sounds even with no gate
  EXPECT_EQ(GoogleAdMobController::r_count, 1);
  const int e = expected[static_cast<std::size_t>(level)];
  EXPECT_EQ(opened(), e < 0 ? std::vector<int>{} : std::vector<int>{e});
}

// Range leaves out its end, so this runs levels 0 to 10, one for each entry of the expected table.
INSTANTIATE_TEST_SUITE_P(Levels, TollLevelTest, ::testing::Range(0, 11));

// The paid path at a level without a gate: the missing gate must not keep the delayed release or
// the door sound from happening.
TEST_F(TollTest, PaidGateAtLevelTenStillReleasesTheBus) {
  stage(10);
  h->set_key("coins", 500);
  arrive();
  booth->coin();
  pt::advance_game(*h, 2.1);
  EXPECT_FALSE(body->is_kinematic());
  EXPECT_EQ(booth->door_sound->play_count(), 1);
  EXPECT_TRUE(opened().empty());
}

TEST_F(TollTest, OpenedGatePlaysItsAnimationToTheEnd) {
  stage(1);
  h->set_key("coins", 100);
  arrive();
  booth->coin();
  // 2.1 s covers the payment delay and the other 1.6 s the gate's animation, which has to be
  // finished by then.
  pt::advance_game(*h, 2.1 + 1.6);
  eng::Animator* gate = booth->tool_ani4;
  ASSERT_TRUE(gate->enabled());
  EXPECT_GE(gate->time(), gate->length());
  // At the end of the animation the arm must have turned about 85 degrees around its local z axis,
  // so this proves the clip moved the object and not only its clock.
  EXPECT_NEAR(glm::degrees(glm::roll(gate->object().child("arm")->transform().local_rotation)),
              85.0f, 0.5f);
}

TEST_F(TollTest, StaleRewardFromBeforeTheLevelIsClearedAtSceneStart) {
  // r_count is static, so a reward left by an earlier scene would still be there when this one
  // starts.
  GoogleAdMobController::r_count = 2;
  stage(1);
  EXPECT_EQ(GoogleAdMobController::r_count, 1);
  // Time for a booth that still saw the reward to act on it, even though the bus hasn't arrived.
  pt::advance_game(*h, 0.5);
  EXPECT_TRUE(opened().empty());
  EXPECT_EQ(booth->door_sound->play_count(), 0);
  arrive();
  pt::advance_game(*h, 0.5);
  EXPECT_TRUE(body->is_kinematic());  // nothing waiting to release it
}

TEST_F(TollTest, RewardReleasesTheBusInTheNextPhysicsStepNotBefore) {
  stage(5);
  arrive();
  // Frames without a physics step change nothing; find a frame boundary with a step owed next.
  pt::until_next_physics_step(*h);
  GoogleAdMobController::r_count = 2;
  const double before = h->e().time().fixed_time();
  // Each pass checks that the bus is held and then runs one frame. The loop ends with the first
  // frame that moves fixed_time, so the checks below see the result of exactly that physics step.
  while (h->e().time().fixed_time() == before) {
    EXPECT_TRUE(body->is_kinematic());
    h->frames(1);
  }
  EXPECT_FALSE(body->is_kinematic());
  EXPECT_FALSE(panel->active_self());
  EXPECT_EQ(opened(), std::vector<int>{4});
  EXPECT_EQ(GoogleAdMobController::r_count, 1);
}

TEST_F(TollTest, WatchedAdFromTheNetworkOpensTheGateWithoutCoins) {
  stage(4);
  // Less than the price of 100, so the coins could not have paid for the release.
  h->set_key("coins", 40);
  GoogleAdMobController* ads = GoogleAdMobController::instance;
  ASSERT_NE(ads, nullptr);
  // The ad has to be requested and loaded before rewrd() is pressed; a press without a ready ad
  // leaves the bus held.
  ads->RequestAndLoadRewardedAd();
  h->advance(1.0);  // loaded
  arrive();
  booth->rewrd();
  EXPECT_TRUE(GoogleAdMobController::need_request);
  h->frames(2);
  EXPECT_TRUE(body->is_kinematic());  // nothing until the reward arrives
  EXPECT_TRUE(panel->active_self());
  h->ads().fire_reward_from_worker("coins", 10);
  // The reward may need some frames to reach the booth. The limit of 10 makes a lost reward fail
  // the checks below instead of looping forever.
  for (int i = 0; i < 10 && body->is_kinematic(); ++i) h->frames(1);
  EXPECT_FALSE(body->is_kinematic());
  EXPECT_FALSE(panel->active_self());
  EXPECT_EQ(opened(), std::vector<int>{1});  // level 4 opens tool_ani2
  EXPECT_EQ(h->key("coins"), 40);            // the ad buys the passage, no coins
}

TEST_F(TollTest, NoNetworkShowsTheNoticeAndAsksForNoAd) {
  stage(2);
  // One coin short, so the later coin() press is refused and shows the cash notice.
  h->set_key("coins", 99);
  h->e().app().offline = true;
  arrive();
  // Cleared so that the count below covers only what the press logs.
  h->log().clear();
  booth->rewrd();
  EXPECT_TRUE(offline->active_self());
  EXPECT_FALSE(cash->active_self());
  EXPECT_FALSE(GoogleAdMobController::need_request);
  EXPECT_EQ(h->log().count("Rewarded ad is not ready yet."), 0);
  // The notices replace each other.
  booth->coin();
  EXPECT_TRUE(cash->active_self());
  EXPECT_FALSE(offline->active_self());
  booth->rewrd();
  EXPECT_TRUE(offline->active_self());
  EXPECT_FALSE(cash->active_self());
  h->frames(5);
  EXPECT_TRUE(body->is_kinematic());
  EXPECT_TRUE(panel->active_self());
}

// Differs from the offline case: with the network reachable, a missing ad brings up neither
// notice, and the panel stays so the player can still pay.
TEST_F(TollTest, NoReadyAdShowsNoNoticeAndKeepsTheBusHeld) {
  stage(2);
  arrive();
  booth->rewrd();  // reachable, but nothing was ever requested
  h->frames(30);
  EXPECT_FALSE(offline->active_self());
  EXPECT_FALSE(cash->active_self());
  EXPECT_TRUE(panel->active_self());
  EXPECT_TRUE(body->is_kinematic());
}

TEST_F(TollTest, PausedGameCompletesNeitherWayThrough) {
  stage(6);
  h->set_key("coins", 300);
  arrive();
  // The payment is already running when the pause starts, and the reward arrives during it, so
  // both ways of releasing the bus are pending at once.
  booth->coin();
  h->e().time().time_scale = 0;
  // Five seconds of real time add no game time at scale 0, so the two-second delay makes no
  // progress.
  h->advance(5.0);
  EXPECT_TRUE(body->is_kinematic());
  GoogleAdMobController::r_count = 2;
  h->advance(1.0);
  EXPECT_TRUE(body->is_kinematic());
  // The reward is kept and not used up during the pause, so it can still release the bus
  // afterwards.
  EXPECT_EQ(GoogleAdMobController::r_count, 2);
  h->e().time().time_scale = 1;
  pt::until_next_physics_step(*h);
  EXPECT_FALSE(body->is_kinematic());  // the reward poll, at the first step after the pause
  EXPECT_EQ(GoogleAdMobController::r_count, 1);
}

}  // namespace
