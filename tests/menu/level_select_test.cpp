// Level buttons, the lock displays of the two level panels and the recording of won levels.
#include <gtest/gtest.h>

#include <string>

#include "menu/levellock.h"
#include "menu/mainmanu.h"
#include "menu_test_util.h"
#include "state/keys.h"
#include "support/scene_fixture.h"

using menutest::lock_of;
using menutest::open_menu;
using menutest::press_ok;

// The number of open levels is the stored count held between 1 and 10: 0 and -7 still leave level
// 1 open, and 11 or two thousand million open no more than ten. Both panels go through the same
// cases, each with its own key.
TEST(LevelLocks, LockImagesFollowTheStoredCount) {
  struct Case {
    int stored;
    int open;  // levels 1..open have no lock shown
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{5, 5}, Case{10, 10}, Case{11, 10},
                       Case{2000000000, 10}, Case{-7, 1}}) {
    for (bool pickup : {true, false}) {
      SCOPED_TRACE(testing::Message() << (pickup ? "levels " : "levelss ") << c.stored);
      bt::Harness h;
      h.set_key(pickup ? keys::levels : keys::levelss, c.stored);
      open_menu(h);
      menutest::to_levels(h, pickup);
      // Starts at level 2, the first that can be locked. With 5 stored, the lock of level 5 must
      // be off and that of level 6 on.
      for (int level = 2; level <= 10; ++level) {
        eng::GameObject* lock = lock_of(h, pickup, level);
        ASSERT_NE(lock, nullptr) << level;
        EXPECT_EQ(lock->active_self(), level > c.open) << "level " << level;
      }
    }
  }
}

// Only the pick-up key is set. The parking panel must therefore show all its locks, while the
// pick-up panel, reached afterwards in the same run, has its first lock at level 6.
TEST(LevelLocks, EachPanelReadsOnlyItsOwnKey) {
  bt::Harness h;
  h.set_key(keys::levels, 5);
  open_menu(h);
  menutest::to_levels(h, false);
  for (int level = 2; level <= 10; ++level) EXPECT_TRUE(lock_of(h, false, level)->active_self());
  press_ok(h, "parkingtomode");
  press_ok(h, "modetopick");
  h.frames(1);
  EXPECT_FALSE(lock_of(h, true, 5)->active_self());
  EXPECT_TRUE(lock_of(h, true, 6)->active_self());
}

// With 3 stored, level 4 is the first locked one. The touch must leave the chosen number at 0 and
// the panel in place.
TEST(LevelLocks, ALockImageStopsTheTouchOnItsButton) {
  bt::Harness h;
  h.set_key(keys::levels, 3);
  open_menu(h);
  menutest::to_levels(h, true);
  h.press("pk_level4");
  EXPECT_EQ(mainmanu::pk_levelno, 0);
  EXPECT_TRUE(h.active("pick_level"));
  EXPECT_FALSE(h.active("loading_panel"));
  // Waits past the five seconds an accepted press takes to load the drive, so a load started by
  // mistake would have shown by now.
  h.advance(6);
  EXPECT_EQ(h.e().scenes().active_name(), "mainmanu");

  press_ok(h, "pk_level3");  // open
  EXPECT_EQ(mainmanu::pk_levelno, 3);
  EXPECT_TRUE(h.active("loading_panel"));
}

TEST(LevelButtons, ParkingLevel7EntersTheDrivingSceneFiveSecondsLater) {
  bt::Harness h;
  h.set_key(keys::levelss, 7);
  mainmanu& m = open_menu(h);
  menutest::to_levels(h, false);
  const int clicks = m.btnclickl->play_count();
  // The load counter, not the scene's name, tells the loop below when the change happens. The loop
  // gives up 8 s after the press, so a missing load fails the checks instead of hanging.
  const std::uint64_t loads = h.e().scenes().loads();
  press_ok(h, "parking_level7");
  const double pressed = h.e().time().unscaled_time();
  EXPECT_EQ(mainmanu::pk_levelno, 0);
  EXPECT_EQ(mainmanu::pr_levelno, 7);
  EXPECT_EQ(m.btnclickl->play_count(), clicks + 1);
  EXPECT_FALSE(h.active("parking_level"));
  EXPECT_TRUE(h.active("loading_panel"));

  while (h.e().scenes().loads() == loads && h.e().time().unscaled_time() < pressed + 8) h.frames(1);
  EXPECT_EQ(h.e().scenes().active_name(), "gameplay");
  // The tolerance is two and a half frames of 1/60 s, about 0.04 s.
  EXPECT_NEAR(h.e().time().unscaled_time() - pressed, 5.0, 2.5 / 60);
  // The selection must survive the scene change, since it is what tells the driving scene which
  // level to stage.
  EXPECT_EQ(mainmanu::pk_levelno, 0);
  EXPECT_EQ(mainmanu::pr_levelno, 7);
}

TEST(LevelButtons, EveryButtonOfTheFamilyStoresItsOwnNumber) {
  for (bool pickup : {true, false}) {
    for (int level = 1; level <= 10; ++level) {
      const std::string op = (pickup ? "pk_level" : "parking_level") + std::to_string(level);
      SCOPED_TRACE(op);
      bt::Harness h(menutest::no_physics());
      // Both keys are at 11, so no lock covers a button in either family.
      h.set_key(keys::levels, 11);
      h.set_key(keys::levelss, 11);
      open_menu(h);
      menutest::to_levels(h, pickup);
      press_ok(h, op);
      // A press must set its own mode's number and leave the other at 0, so the two families can
      // never both hold a level.
      EXPECT_EQ(mainmanu::pk_levelno, pickup ? level : 0);
      EXPECT_EQ(mainmanu::pr_levelno, pickup ? 0 : level);
      EXPECT_FALSE(h.active(pickup ? "pick_level" : "parking_level"));
      EXPECT_TRUE(h.active("loading_panel"));
    }
  }
}

// The key of the chosen mode becomes the larger of its old value and the won level plus one.
// Winning level 4 with 2 stored gives 5; winning level 3 with 7 stored keeps 7, because 4 is
// smaller. The other mode's key stays as it was.
TEST(LevelLockRecord, RaisesTheCountOnlyUpwards) {
  struct Case {
    int formode, pk, pr, levels, levelss, want_levels, want_levelss;
  };
  const Case cases[] = {
      {1, 4, 0, 2, 0, 5, 0},                            // opens level 5 straight away
      {1, 3, 0, 7, 0, 7, 0},                            // an older level changes nothing
      {1, 10, 0, 10, 3, 11, 3},                         // level 10 won
      {1, 1, 0, 0, 0, 2, 0},                            // absent key
      {2, 0, 2, 4, 9, 4, 9},                            // parking: older level
      {2, 0, 6, 0, 6, 0, 7},    {0, 4, 4, 1, 1, 1, 1},  // no mode chosen: nothing written
      {3, 4, 4, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "formode " << c.formode << " pk " << c.pk << " pr " << c.pr);
    bt::Harness h(menutest::no_physics());
    // The menu is opened first and the keys and statics are written afterwards, so nothing that
    // opening it writes can replace the values of the case.
    open_menu(h);
    h.set_key(keys::levels, c.levels);
    h.set_key(keys::levelss, c.levelss);
    mainmanu::formode = c.formode;
    mainmanu::pk_levelno = c.pk;
    mainmanu::pr_levelno = c.pr;
    // A won-level panel: hidden, then shown when the level is won.
    eng::GameObject& panel = h.e().create("won_panel");
    // Hidden before the component is added, so that the first showing is the one made below and
    // not the panel's creation.
    panel.set_active(false);
    panel.add<levellock>();
    h.frames(1);
    EXPECT_EQ(h.key(keys::levels), c.levels);  // nothing while hidden
    panel.set_active(true);
    h.frames(1);
    EXPECT_EQ(h.key(keys::levels), c.want_levels);
    EXPECT_EQ(h.key(keys::levelss), c.want_levelss);
    panel.set_active(false);  // hiding it records nothing
    panel.set_active(true);   // and a second showing of the same win raises nothing further
    h.frames(1);
    EXPECT_EQ(h.key(keys::levels), c.want_levels);
    EXPECT_EQ(h.key(keys::levelss), c.want_levelss);
  }
}
