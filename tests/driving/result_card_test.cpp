// The result panels' report: time, stars, coins counted up, next level, and what went wrong.
#include "driving/result_card.h"

#include <gtest/gtest.h>

#include "level_fixture.h"

namespace {

// With a par of 100 s, 100 s earns three stars and 101 s earns two, and by 151 s one is left.
// Bumps cost stars even under par: at 90 s, one bump leaves two stars and three leave one.
TEST(ResultCard, StarsFallWithTimeOverParAndWithBumps) {
  struct Case {
    float seconds;
    int bumps, stars;
  } cases[] = {
      {90, 0, 3},  {100, 0, 3},  // par itself still earns three
      {101, 0, 2}, {151, 0, 1}, {90, 1, 2}, {90, 3, 1}, {400, 9, 1},  // never below one
  };
  for (const Case& c : cases)
    EXPECT_EQ(driving::stars_for(c.seconds, 100, c.bumps), c.stars)
        << c.seconds << " s, " << c.bumps;
}

// Seconds are rounded before they are split, so 3599.6 s carries to 3600 and reads 60:00, with no
// hours part. Repeated obstacles are merged even when they are not adjacent.
TEST(ResultCard, TimesAndObstacleListsRead) {
  EXPECT_EQ(driving::clock_text(0), "0:00");
  EXPECT_EQ(driving::clock_text(67.4f), "1:07");
  EXPECT_EQ(driving::clock_text(3599.6f), "60:00");
  EXPECT_EQ(driving::obstacles_text({"cone"}), "a cone");
  EXPECT_EQ(driving::obstacles_text({"cone", "parked bus", "cone"}), "2 cones and a parked bus");
  EXPECT_EQ(driving::obstacles_text({"barrier", "fence", "parked bus", "parked bus"}),
            "a barrier, a fence and 2 parked buses");
}

class ResultScene : public lt::LevelTest {
 protected:
  driving::DriveRecord& record() { return *bus().get<driving::DriveRecord>(); }
  // A missing object or text gives a marker string, so a comparison fails readably instead of
  // dereferencing null.
  std::string text(const char* name) {
    eng::GameObject* o = h().obj(name);
    return o && o->get<eng::Text>() ? o->get<eng::Text>()->text : "<missing>";
  }
  eng::GameObject& solid(const std::string& name, eng::Vec3 pos, eng::Vec3 size,
                         const std::string& tag = "") {
    eng::GameObject& o = e().create(name);
    o.tag = tag;
    o.transform().set_position(pos);
    o.add<eng::Collider>(eng::ColliderShape::Box, size);
    return o;
  }
};

// Contacts are passed straight to the record, so no physics step is needed. The kerb's top is at
// about 0.08 + 0.085 = 0.165 m, while the car's is at 0.75 + 0.75 = 1.5 m. The ground is 1 m thick
// but ends level with the bus's position, so thickness alone must not make a bump.
TEST_F(ResultScene, OnlyThingsTallerThanAKerbCountAsBumps) {
  pickup(1);
  const eng::Vec3 at = bus().transform().position();
  record().OnCollisionEnter(solid("road", at, {8, 0.05f, 10}));
  record().OnCollisionEnter(solid("kerb", at + eng::Vec3(4, 0.08f, 0), {0.25f, 0.17f, 10}));
  record().OnCollisionEnter(solid("ground", at - eng::Vec3(0, 0.5f, 0), {100, 1, 100}, "offroad"));
  EXPECT_EQ(record().bumps, 0);
  record().OnCollisionEnter(solid("lamp", at + eng::Vec3(4, 0, 0), {0.3f, 6, 0.3f}));
  record().OnCollisionEnter(solid("car", at + eng::Vec3(0, 0.75f, 8), {1.8f, 1.5f, 4.3f}));
  EXPECT_EQ(record().bumps, 2);
}

TEST_F(ResultScene, TheWonPanelReportsTimeStarsCoinsAndTheNextLevel) {
  pickup(1);
  h().advance(3.0);
  EXPECT_NEAR(record().seconds, 3.0f, 0.05f);  // the clock runs while driving
  gp().pause();
  h().advance(2.0);
  gp().resume();
  EXPECT_NEAR(record().seconds, 3.0f, 0.05f);  // and stands still while paused
  gp().canvs->set_active(false);  // the arrival hides the in-level UI: the clock stops there
  h().advance(1.0);
  // Taken after a second with the UI hidden; staying under 3.1 s proves that second was not
  // counted.
  const float driven = record().seconds;
  EXPECT_LT(driven, 3.1f);
  gp().canvs->set_active(true);
  gp().pk_cmpltpanel->set_active(true);
  h().frames(1);
  auto* card = gp().pk_cmpltpanel->get<driving::ResultCard>();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->star_count(), 3);
  EXPECT_EQ(text("time"), "Time " + driving::clock_text(driven));
  // rfind from position 0 is a starts-with test; the size check below then demands some text after
  // the dash.
  EXPECT_EQ(text("next_level").rfind("Next: level 2 \u2014 ", 0), 0u) << text("next_level");
  EXPECT_GT(text("next_level").size(), std::string("Next: level 2 \u2014 ").size());
  // The panel's "+500" counts up from 0.
  const std::string early = text("grant");
  h().advance(0.5);
  const std::string mid = text("grant");
  h().advance(2.0);
  EXPECT_EQ(text("grant"), "+500");
  EXPECT_NE(mid, "+500");
  EXPECT_LT(std::stoi(early.substr(1)), std::stoi(mid.substr(1)));
}

// Almost no time has been driven, so the lost star comes from the bump alone: 3 - 1 = 2.
TEST_F(ResultScene, BumpsCostStarsAndTheLastLevelLeadsToTheMenu) {
  pickup(10);
  record().bumps = 1;
  gp().pk_cmpltpanel->set_active(true);
  h().frames(1);
  EXPECT_EQ(gp().pk_cmpltpanel->get<driving::ResultCard>()->star_count(), 2);
  EXPECT_NE(text("time").find("1 bump"), std::string::npos) << text("time");
  EXPECT_EQ(text("next_level"), "Next: back to the menu");
}

// The kind is read from the root's name although the contact is with its child. Only the record
// hears of these contacts, so the panel is brought up by hand.
TEST_F(ResultScene, TheFailedPanelNamesWhatTheBusHit) {
  parking(2);
  for (const char* kind : {"obstacle_cone", "obstacle_bus", "obstacle_cone"}) {
    eng::GameObject& root = e().create(kind);
    eng::GameObject& part = e().create("mesh", &root);  // contacts come from a part of it
    part.tag = "parkingfail";
    record().OnCollisionEnter(part);
  }
  gp().pr_failpanel->set_active(true);
  h().frames(1);
  EXPECT_EQ(text("reason"), "The bus hit 2 cones and a parked bus.");
}

}  // namespace
