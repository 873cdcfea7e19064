// The reward display: 500 coins at every enable, the balance shown every frame.
#include "ads/reward.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "support/props_fixture.h"

namespace {

// Checks a component that adds 500 to the stored coin balance each time it becomes enabled and
// copies the balance into a text as frames run. The stage helper builds a panel holding the
// component and its text child, either shown or hidden at the start. The tests then toggle the
// panel, run frames and compare the store with the text. The raw pointers are filled in while the
// scene is being built, so stage has to run before a test uses them.
class RewardTest : public ::testing::Test {
 protected:
  void SetUp() override { h = std::make_unique<bt::Harness>(pt::stage_options()); }

  void stage(bool shown_at_start) {
    pt::start_stage(*h, [this, shown_at_start](eng::Engine& e) {
      panel = &e.create("pk_cmpltpanel");
      eng::GameObject& t = e.create("txt", panel);
      txt = &t.add<eng::Text>();
      display = &panel->add<reward>();
      display->txt = txt;
      panel->set_active(shown_at_start);
    });
  }

  std::unique_ptr<bt::Harness> h;
  eng::GameObject* panel = nullptr;
  eng::Text* txt = nullptr;
  reward* display = nullptr;
};

TEST_F(RewardTest, FirstShowingWithNoBalanceStoresAndShowsFiveHundred) {
  stage(false);
  EXPECT_EQ(h->key("coins"), 0);
  panel->set_active(true);
  EXPECT_EQ(h->key("coins"), 500);
  h->frames(1);
  EXPECT_EQ(txt->text, "500");
}

TEST_F(RewardTest, EveryEnableGrantsAgain) {
  stage(false);
  h->set_key("coins", 120);
  // The grants add up from 120: this enable gives 620, the second one 1120, and toggling the
  // component alone gives 1620.
  panel->set_active(true);
  h->frames(1);
  panel->set_active(false);
  h->frames(1);
  EXPECT_EQ(h->key("coins"), 620);  // disabling grants nothing
  panel->set_active(true);
  h->frames(1);
  EXPECT_EQ(h->key("coins"), 1120);
  EXPECT_EQ(txt->text, "1120");
  // The component itself, switched off and on, counts as well.
  display->set_enabled(false);
  display->set_enabled(true);
  EXPECT_EQ(h->key("coins"), 1620);
}

TEST_F(RewardTest, SceneStartingWithItShownGrantsAtEveryLoad) {
  stage(true);
  EXPECT_EQ(h->key("coins"), 500);
  // The store outlives the scene, so the second load adds its 500 to the first, giving 1000.
  h->e().scenes().reload();
  h->frames(2);
  EXPECT_EQ(h->key("coins"), 1000);
}

TEST_F(RewardTest, TextFollowsTheBalanceWithinAFrameAndStaysVisible) {
  stage(true);
  h->frames(1);
  struct Case {
    int coins;
    const char* text;
  };
  for (const Case& c : {Case{42, "42"}, Case{0, "0"}, Case{1234567, "1234567"}, Case{-5, "-5"}}) {
    h->set_key("coins", c.coins);
    txt->set_enabled(false);  // something else hid it
    h->frames(1);
    EXPECT_EQ(txt->text, c.text);
    EXPECT_TRUE(txt->enabled());
  }
}

TEST_F(RewardTest, BalanceAtTheTopOfTheRangeDoesNotWrapNegative) {
  stage(false);
  const int top = std::numeric_limits<int>::max();
  // Only 100 is left below the largest int, so a plain addition of 500 would overflow. The balance
  // must stop at the maximum.
  h->set_key("coins", top - 100);
  panel->set_active(true);
  EXPECT_EQ(h->key("coins"), top);
}

TEST_F(RewardTest, WithoutATextItStillGrants) {
  stage(false);
  display->txt = nullptr;
  panel->set_active(true);
  h->frames(1);
  EXPECT_EQ(h->key("coins"), 500);
}

}  // namespace
