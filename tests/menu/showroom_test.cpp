// The showroom: per-frame display, arrows, purchases and the lock over select.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "menu/mainmanu.h"
#include "menu_test_util.h"
#include "platform/ui_router.h"
#include "platform/vehicle.h"
#include "state/keys.h"
#include "support/scene_fixture.h"

using menutest::open_menu;
using menutest::press_ok;

namespace {

// A store that has had its first-run grant, holding `coins`.
mainmanu& showroom_with(bt::Harness& h, int coins) {
  // The marker is set before the menu opens, because a menu start with it unset adds the 300-coin
  // gift. With it at 1, asking for 2500 coins really gives 2500.
  h.set_key(keys::first_run, 1);
  h.set_key(keys::coins, coins);
  mainmanu& m = open_menu(h);
  menutest::to_showroom(h);
  return m;
}

// Only presses the right arrow, so it can move up but never back: when the menu already stands at
// or past busno it just runs the frame. Keep busno at 4 or below, since the arrow stops at 4 and
// the loop would never end.
void go_to_bus(bt::Harness& h, mainmanu& m, int busno) {
  while (m.busno < busno) press_ok(h, "righttbtn");
  // The display is refreshed per frame, so one more frame runs before a test reads the price,
  // livery or lock.
  h.frames(1);
}

}  // namespace

TEST(Showroom, DisplayFollowsTheBusShown) {
  struct Row {
    int busno;
    const char* price;
    bool left_shown;
  };
  bt::Harness h;
  mainmanu& m = showroom_with(h, 0);
  eng::Texture* liveries[] = {m.t1, m.t2, m.t3, m.t4};
  for (const Row r : {Row{1, "Free", false}, Row{2, "2500$", true}, Row{3, "3500$", true},
                      Row{4, "4500$", true}}) {
    SCOPED_TRACE(r.busno);
    go_to_bus(h, m, r.busno);
    EXPECT_EQ(m.price_txt->text, r.price);
    EXPECT_EQ(m.busmaterial->main_texture, liveries[r.busno - 1]);
    // Compares pointers: the controller must paint the shared asset itself, since a private copy
    // would leave the bus in the scene unpainted.
    EXPECT_EQ(m.busmaterial, h.e().assets().find_material("busmaterial"));
    EXPECT_EQ(m.leftbtn->active_self(), r.left_shown);
    EXPECT_TRUE(m.rightbtn->active_self());  // shown for bus 4 too
    EXPECT_TRUE(m.selectbtn->active_self());
    EXPECT_EQ(m.buybtn->active_self(), r.busno != 1);  // nothing bought yet
    EXPECT_EQ(m.lockimg->active_self(), r.busno != 1);
  }
}

TEST(Showroom, ArrowsClampAtOneAndFourAndResetTheCamera) {
  bt::Harness h;
  mainmanu& m = showroom_with(h, 0);
  EXPECT_FALSE(h.active("leftbtn"));  // no left arrow at bus 1: its handler still clamps
  // Moved off its rest angle first, so that finding 160 afterwards proves a reset even when the
  // bus number stays at 1.
  m.rcccam->horizontal = 40.0f;
  m.lefttbtn();
  EXPECT_EQ(m.busno, 1);
  EXPECT_FLOAT_EQ(m.rcccam->horizontal, 160.0f);

  // From bus 1 the first three presses reach 4 and the last two stay there, each still resetting
  // the camera.
  for (int want : {2, 3, 4, 4, 4}) {
    m.rcccam->horizontal = 40.0f;
    press_ok(h, "righttbtn");
    EXPECT_EQ(m.busno, want);
    EXPECT_FLOAT_EQ(m.rcccam->horizontal, 160.0f);
    EXPECT_FLOAT_EQ(m.rcccam->vertical, 0.01f);
  }
  // Stops at bus 1, where the left arrow is hidden and a further press_ok would fail for want of a
  // shown button.
  for (int want : {3, 2, 1}) {
    press_ok(h, "lefttbtn");
    EXPECT_EQ(m.busno, want);
  }
}

TEST(Showroom, BuyingBus2WithExactly2500) {
  bt::Harness h;
  mainmanu& m = showroom_with(h, 2500);
  go_to_bus(h, m, 2);
  ASSERT_TRUE(h.active("buybtn"));
  ASSERT_TRUE(h.active("lockimg"));

  press_ok(h, "buyy");
  EXPECT_EQ(h.key(keys::coins), 0);
  EXPECT_EQ(h.key(keys::bus2), 1);
  EXPECT_FALSE(h.active("buybtn"));
  EXPECT_FALSE(h.active("lockimg"));
  EXPECT_TRUE(h.active("purchasimg"));
  EXPECT_EQ(m.purchas_sound->play_count(), 1);
  EXPECT_EQ(m.coinstext->text, "0");
  // The notice stays up for one second: still there at 0.95 s, gone at 1.05 s.
  h.advance(0.95);
  EXPECT_TRUE(h.active("purchasimg"));
  h.advance(0.1);
  EXPECT_FALSE(h.active("purchasimg"));

  // Later visits, in this menu and in a fresh one: still owned.
  press_ok(h, "bustomain");
  press_ok(h, "maintobus");
  go_to_bus(h, m, 2);
  EXPECT_FALSE(h.active("buybtn"));
  EXPECT_FALSE(h.active("lockimg"));
  // The scene is loaded anew and its controller starts at bus 1, so the ownership seen below has
  // to come from the stored key.
  mainmanu& again = open_menu(h);
  menutest::to_showroom(h);
  go_to_bus(h, again, 2);
  EXPECT_FALSE(h.active("buybtn"));
  EXPECT_FALSE(h.active("lockimg"));
  EXPECT_TRUE(h.press("bustomod"));  // select works now
  EXPECT_TRUE(h.active("mode_panel"));
}

TEST(Showroom, PurchaseNeedsTheWholePrice) {
  struct Case {
    int busno, coins;
    bool bought;
    int coins_after;
  };
  // Each price is tried one coin short and, for buses 3 and 4, exact. The last row checks that
  // only the price is taken: 9000 - 4500 leaves 4500.
  const Case cases[] = {
      {2, 2499, false, 2499}, {2, 300, false, 300}, {3, 3499, false, 3499}, {3, 3500, true, 0},
      {4, 4499, false, 4499}, {4, 4500, true, 0},   {4, 9000, true, 4500},
  };
  // Indexed by bus number. Bus 1 is free and has no key, so a case must use buses 2 to 4.
  const char* const bus_keys[] = {nullptr, nullptr, keys::bus2, keys::bus3, keys::bus4};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bus " << c.busno << " with " << c.coins);
    // A new harness for each case keeps one case's coins, keys and sound counts out of the next.
    bt::Harness h;
    mainmanu& m = showroom_with(h, c.coins);
    go_to_bus(h, m, c.busno);
    press_ok(h, "buyy");
    EXPECT_EQ(h.key(keys::coins), c.coins_after);
    EXPECT_EQ(h.key(bus_keys[c.busno]), c.bought ? 1 : 0);
    EXPECT_EQ(h.active("enoughcashimg"), !c.bought);
    EXPECT_EQ(h.active("purchasimg"), c.bought);
    EXPECT_EQ(m.enoughcash_sound->play_count(), c.bought ? 0 : 1);
    EXPECT_EQ(m.purchas_sound->play_count(), c.bought ? 1 : 0);
    EXPECT_EQ(h.active("lockimg"), !c.bought);
    for (int k = 2; k <= 4; ++k) {
      if (k == c.busno) continue;
      EXPECT_EQ(h.key(bus_keys[k]), 0) << "bus " << k;
    }
  }
}

TEST(Showroom, RefusalNoticeHidesOneSecondAfterTheFirstPress) {
  bt::Harness h;
  mainmanu& m = showroom_with(h, 300);
  go_to_bus(h, m, 3);
  press_ok(h, "buyy");
  h.advance(0.5);
  press_ok(h, "buyy");  // a second press within the second
  EXPECT_EQ(m.enoughcash_sound->play_count(), 2);
  // Now 0.95 s after the first press and 0.45 s after the second. Had the second press restarted
  // the timer, the notice would stay until 1.5 s and the check at 1.05 s would fail.
  h.advance(0.45);
  EXPECT_TRUE(h.active("enoughcashimg"));
  h.advance(0.1);
  EXPECT_FALSE(h.active("enoughcashimg"));  // the first sequence hid it
  EXPECT_EQ(h.key(keys::coins), 300);
}

TEST(Showroom, BuyOnTheFreeBusDoesNothing) {
  bt::Harness h;
  // 5000 covers even the dearest bus at 4500, so a lack of coins cannot be what stops the
  // purchase.
  mainmanu& m = showroom_with(h, 5000);
  m.buyy();  // its button is hidden for bus 1; the handler ignores it too
  h.frames(1);
  EXPECT_EQ(h.key(keys::coins), 5000);
  EXPECT_FALSE(h.active("purchasimg"));
  EXPECT_FALSE(h.active("enoughcashimg"));
}

TEST(Showroom, LockImageTakesTheTouchOnSelect) {
  bt::Harness h;
  mainmanu& m = showroom_with(h, 0);
  go_to_bus(h, m, 2);
  ASSERT_TRUE(h.active("lockimg"));
  // The result of the press is left unchecked; the panels tell whether the touch got through to
  // select.
  h.press("bustomod");
  EXPECT_TRUE(h.active("bus_selection_panel"));
  EXPECT_FALSE(h.active("mode_panel"));

  // The same with a finger on the centre of select.
  const eng::Rect r = m.selectbtn->get<eng::RectTransform>()->screen_rect();
  h.e().ui().pointer_down(0, r.center());
  h.e().ui().pointer_up(0, r.center());
  h.frames(2);
  EXPECT_FALSE(h.active("mode_panel"));

  press_ok(h, "lefttbtn");  // bus 1 is free: no lock, select leads on
  press_ok(h, "bustomod");
  EXPECT_TRUE(h.active("mode_panel"));
}

TEST(Showroom, CoinsEarnedElsewhereShowOnTheNextFrame) {
  bt::Harness h;
  mainmanu& m = showroom_with(h, 120);
  EXPECT_EQ(m.coinstext->text, "120");
  // Written straight to the store without telling the controller, so the text can only change if
  // the menu reads the coins again.
  h.set_key(keys::coins, 620);
  h.frames(1);
  EXPECT_EQ(m.coinstext->text, "620");
}

TEST(Showroom, LiveriesAreFourDifferentPaintings) {
  bt::Harness h;
  mainmanu& m = open_menu(h);
  std::set<std::uint64_t> looks;
  for (eng::Texture* t : {m.t1, m.t2, m.t3, m.t4}) {
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->rgba.size(), static_cast<std::size_t>(t->width) * t->height);
    ASSERT_GT(t->width, 0);
    // A coarse fingerprint of the mean colour: four liveries, four different looks.
    std::uint64_t r = 0, g = 0, b = 0;
    for (std::uint32_t px : t->rgba) {
      // Red is the lowest byte of a pixel, then green, then blue.
      r += px & 0xff;
      g += (px >> 8) & 0xff;
      b += (px >> 16) & 0xff;
    }
    const std::uint64_t n = t->rgba.size();
    // Each mean is cut to 4 bits and the three are packed together: a mean of 200, 100, 50 gives
    // 12, 6, 3, or 0xC63. Liveries whose means fall into the same steps of 16 collapse into one
    // set entry and fail the count of four.
    looks.insert((r / n / 16) << 8 | (g / n / 16) << 4 | (b / n / 16));
  }
  EXPECT_EQ(looks.size(), 4u);
  EXPECT_EQ(m.t2, h.e().assets().find_texture("t2"));
}

TEST(Showroom, LeavingWithALockedBusShownKeepsItsLiveryOnTheSharedMaterial) {
  bt::Harness h;
  mainmanu& m = showroom_with(h, 0);
  go_to_bus(h, m, 3);
  // Taken before the load, because m belongs to the menu scene that is being left.
  eng::Texture* t3 = m.t3;
  h.load("gameplay");
  EXPECT_EQ(h.e().assets().material("busmaterial").main_texture, t3);
  open_menu(h);  // the next menu paints bus 1 again on its first frame
  EXPECT_EQ(h.e().assets().material("busmaterial").main_texture, h.e().assets().find_texture("t1"));
}

// Outside the panels' buttons, a finger dragged across the showroom turns the camera.
TEST(Showroom, DraggingOverTheShowroomTurnsTheOrbitCamera) {
  bt::Harness h;
  mainmanu& m = showroom_with(h, 0);
  ASSERT_NE(m.rcccam, nullptr);
  const float before = m.rcccam->horizontal;
  h.e().ui().pointer_down(3, {640, 420});
  h.frames(1);
  // Ten moves of 20 pixels, 200 in all, with a frame after each so the camera follows a drag in
  // progress. The same pointer id from down to up makes it one finger.
  for (int i = 1; i <= 10; ++i) {
    h.e().ui().pointer_move(3, {640.0f + 20.0f * i, 420});
    h.frames(1);
  }
  h.e().ui().pointer_up(3, {840, 420});
  h.frames(1);
  // Checks only that the camera turned by more than 5 degrees, not which way.
  EXPECT_GT(std::abs(m.rcccam->horizontal - before), 5.0f);
}
