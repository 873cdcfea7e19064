// Whatever launches a level tells the renderer ahead whether it is a night level (its loading
// panel prepares the night's shaders then): the flag must match the lighting the level loads with.
#include <gtest/gtest.h>

#include <string>

#include "driving/gameplay.h"
#include "menu/mainmanu.h"
#include "render/local_lights.h"
#include "state/keys.h"
#include "state/modes.h"
#include "support/scene_fixture.h"

namespace {

// Lit by no sun: a night level (its moon takes the sun's place).
bool night_now(bt::Harness& h) {
  return !render::find_sun(h.e().lights()).on;
}

// From the press to the level's first frames.
void to_level(bt::Harness& h) {
  h.advance(7.5);
  ASSERT_EQ(h.e().scenes().active_name(), "gameplay");
  h.frames(2);
}

TEST(NightAhead, EveryLevelButtonAnnouncesTheLightingItsLevelLoadsWith) {
  int nights = 0;
  for (bool pickup : {true, false})
    for (int level = 1; level <= 10; ++level) {
      SCOPED_TRACE(testing::Message() << (pickup ? "pick-up " : "parking ") << level);
      bt::Harness h;
      h.set_key(keys::levels, 10);
      h.set_key(keys::levelss, 10);
      h.load("mainmanu");
      h.frames(1);
      for (const char* op : {"maintobus", "bustomod", pickup ? "modetopick" : "modetoparking"})
        ASSERT_TRUE(h.press(op)) << op;
      h.frames(1);
      const std::string op = (pickup ? "pk_level" : "parking_level") + std::to_string(level);
      ASSERT_TRUE(h.press(op)) << op;
      const bool announced = h.e().render_settings().night_ahead;
      to_level(h);
      EXPECT_EQ(announced, night_now(h));
      nights += announced;
    }
  EXPECT_EQ(nights, 3);  // pick-ups 2, 5 and 8
}

TEST(NightAhead, NextLevelAndRestartAnnounceTheLevelTheyLoad) {
  struct Case {
    int mode, pk, pr;
    const char* op;
  };
  const Case cases[] = {
      {1, 1, 0, "pk_nxtlevel"}, {1, 2, 0, "pk_nxtlevel"}, {1, 4, 0, "pk_nxtlevel"},
      {1, 7, 0, "pk_nxtlevel"}, {1, 2, 0, "restart"},     {1, 3, 0, "restart"},
      {1, 8, 0, "restart"},     {2, 0, 1, "pr_nxtlevel"}, {2, 0, 4, "pr_nxtlevel"},
      {2, 0, 2, "restart"},     {2, 0, 5, "restart"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.op << " from " << (c.pk ? "pick-up " : "parking ") << (c.pk ? c.pk : c.pr));
    bt::Harness h;
    h.boot();
    mainmanu::formode = c.mode;
    mainmanu::pk_levelno = c.pk;
    mainmanu::pr_levelno = c.pr;
    h.load("gameplay");
    h.frames(2);
    gameplay* g = h.comp<gameplay>();
    ASSERT_NE(g, nullptr);
    const std::string op = c.op;
    if (op == "pk_nxtlevel")
      g->pk_nxtlevel();
    else if (op == "pr_nxtlevel")
      g->pr_nxtlevel();
    else
      g->restart();
    const bool announced = h.e().render_settings().night_ahead;
    const std::uint64_t loads = h.e().scenes().loads();
    to_level(h);
    ASSERT_EQ(h.e().scenes().loads(), loads + 1);
    EXPECT_EQ(announced, night_now(h));
  }
}

TEST(NightAhead, ANightLevelKeepsTheFlagUntilItsPanelLeadsToTheMenu) {
  for (int level : {2, 3}) {
    SCOPED_TRACE(level);
    bt::Harness h;
    h.boot();
    mainmanu::formode = modes::pickup;
    mainmanu::pk_levelno = level;
    h.load("gameplay");
    h.frames(2);
    EXPECT_EQ(h.e().render_settings().night_ahead, night_now(h));
    h.comp<gameplay>()->gametomain();
    EXPECT_FALSE(h.e().render_settings().night_ahead);
  }
}

TEST(NightAhead, TheLastLevelsNextLeadsToTheMenuByDay) {
  bt::Harness h;
  h.boot();
  mainmanu::formode = modes::pickup;
  mainmanu::pk_levelno = 10;
  h.load("gameplay");
  h.frames(2);
  h.e().render_settings().night_ahead = true;
  h.comp<gameplay>()->pk_nxtlevel();
  EXPECT_FALSE(h.e().render_settings().night_ahead);
}

}  // namespace
