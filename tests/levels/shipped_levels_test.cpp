// The twenty shipped level files: sound, and holding what the driving scene's tables expect of
// each route (tolls, crossings, traffic switches, reset points) and a rising difficulty.
#include <gtest/gtest.h>

#include <set>

#include "levels/level_data.h"

namespace {

levels::LevelData load(int mode, int n) {
  return levels::load_level_file(std::string(LEVELS_DIR) + "/" + levels::level_file_name(mode, n));
}

int count(const levels::PickupLevel& p, levels::Feature::Kind k, const std::string& tag = "") {
  int n = 0;
  for (const auto& f : p.features) n += f.kind == k && (tag.empty() || f.tag == tag);
  return n;
}

TEST(ShippedLevels, EveryFileIsSound) {
  for (int mode = 1; mode <= 2; ++mode)
    for (int n = 1; n <= 10; ++n)
      EXPECT_NO_THROW(load(mode, n)) << levels::level_file_name(mode, n);
}

TEST(ShippedLevels, PickupRoutesGrowFromAboutOneToAboutFourKilometres) {
  float last = 0.0f;
  for (int n = 1; n <= 10; ++n) {
    const levels::LevelData d = load(1, n);
    const float len = d.pickup.route.length();
    EXPECT_GT(len, last) << "level " << n;
    last = len;
    const int stops = count(d.pickup, levels::Feature::Stop);
    EXPECT_GE(stops, 1) << n;
    EXPECT_LE(stops, 4) << n;
  }
  EXPECT_NEAR(load(1, 1).pickup.route.length(), 1000.0f, 150.0f);
  EXPECT_NEAR(load(1, 10).pickup.route.length(), 4000.0f, 300.0f);
}

TEST(ShippedLevels, TollsCrossingsAndSwitchZonesStandWhereTheTablesNeedThem) {
  for (int n = 1; n <= 10; ++n) {
    const levels::PickupLevel p = load(1, n).pickup;
    EXPECT_EQ(count(p, levels::Feature::Toll), n <= 9 ? 1 : 0) << "toll gate table, level " << n;
    if (n == 1 || n == 5 || n == 7 || n == 8) {
      EXPECT_EQ(count(p, levels::Feature::Crossing), 1) << "crossing scenery, level " << n;
    }
    EXPECT_EQ(count(p, levels::Feature::Zone, "mcars"), (n == 2 || n == 4) ? 1 : 0) << n;
    EXPECT_EQ(count(p, levels::Feature::Zone, "cammcube"), (n == 1 || n == 4) ? 1 : 0) << n;
    // Every cityhide is followed by a cityshow, or the level never needs the city again.
    EXPECT_GE(count(p, levels::Feature::Zone, "cityhide"),
              count(p, levels::Feature::Zone, "cityshow"))
        << n;
  }
  // Level 3 brings its own six reset points.
  EXPECT_EQ(count(load(1, 3).pickup, levels::Feature::Reset), 6);
}

TEST(ShippedLevels, ScenerySitsInGroupsThatStagingShowsOnThatLevel) {
  // Levels 8 and 10 hide the city at start: nothing of theirs may be in it.
  for (int n : {8, 10})
    for (const auto& s : load(1, n).pickup.scenery)
      EXPECT_NE(s.group, "city") << n << " " << s.field;
  // m_env is hidden at start on 1, 2, 4, 5, 6 and 7; only 1, 5 and 7 show it again (crossing).
  for (int n : {2, 4, 6})
    for (const auto& s : load(1, n).pickup.scenery)
      EXPECT_NE(s.group, "m_env") << n << " " << s.field;
  // new_env is shown on 2, 4 and 6 only.
  for (int n : {1, 3, 5, 7, 8, 9, 10})
    for (const auto& s : load(1, n).pickup.scenery)
      EXPECT_NE(s.group, "new_env") << n << " " << s.field;
  // stp_8 is shown only by level 8's crossing.
  for (int n = 1; n <= 10; ++n) {
    if (n == 8) continue;
    for (const auto& s : load(1, n).pickup.scenery) EXPECT_NE(s.group, "stp_8") << n;
  }
}

TEST(ShippedLevels, ParkingLevelsGetHarder) {
  // Straight in first; reversing from level 2 on; more than one leg or tight quarters later.
  EXPECT_EQ(load(2, 1).parking.drive.size(), 1u);
  EXPECT_TRUE(load(2, 2).parking.drive.back().reverse);
  int reverse_levels = 0;
  for (int n = 1; n <= 10; ++n) {
    const levels::ParkingLevel p = load(2, n).parking;
    EXPECT_FALSE(p.obstacles.empty()) << n;
    reverse_levels += p.drive.back().reverse ? 1 : 0;
  }
  EXPECT_GE(reverse_levels, 4);
  EXPECT_LT(load(2, 10).parking.yard_size.x * load(2, 10).parking.yard_size.y,
            load(2, 1).parking.yard_size.x * load(2, 1).parking.yard_size.y)
      << "the last yard is the tightest";
}

}  // namespace
