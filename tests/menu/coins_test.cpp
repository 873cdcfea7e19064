// Every coin grant and charge goes through one clamped sum; grants that mark themselves done and
// purchases are one commit.
#include "state/coins.h"

#include <gtest/gtest.h>

#include <climits>

#include "ads/GoogleAdMobController.h"
#include "menu/mainmanu.h"
#include "menu_test_util.h"
#include "state/keys.h"

TEST(Coins, SumsStayInsideThirtyTwoBits) {
  struct Row {
    int balance;
    std::int64_t delta;
    int expect;
  } rows[] = {
      {0, 300, 300},
      {2147483600, 500, INT_MAX},
      {2147483600, 300, INT_MAX},
      {INT_MAX, 1, INT_MAX},
      {100, -100, 0},
      {INT_MIN + 5, -10, INT_MIN},
      {5, INT64_MAX, INT_MAX},
      {5, INT64_MIN, INT_MIN},
  };
  for (const Row& r : rows)
    EXPECT_EQ(coins::clamped_sum(r.balance, r.delta), r.expect) << r.balance << " + " << r.delta;
}

TEST(Coins, GrantsNearTheTopStopAtTheTop) {
  // The first-run gift on a balance near the top of the range.
  {
    bt::Harness h;
    h.set_key(keys::coins, 2147483600);
    menutest::open_menu(h);
    EXPECT_EQ(h.key(keys::coins), INT_MAX);
    EXPECT_EQ(h.key(keys::first_run), 1);
  }
  // The menu's rewarded ad (+500).
  {
    bt::Harness h;
    h.set_key(keys::first_run, 1);
    h.set_key(keys::coins, 2147483600);
    h.boot();
    menutest::open_menu(h);
    ASSERT_NE(GoogleAdMobController::instance, nullptr);
    mainmanu::reward_coins_count = 2;
    GoogleAdMobController::instance->HandleUserEarnedReward(ads::Reward{});
    EXPECT_EQ(h.key(keys::coins), INT_MAX);
  }
}
