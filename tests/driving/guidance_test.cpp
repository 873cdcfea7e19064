// The driver's display: what comes next and how far, the map, the turn cues and the cab
// dashboard, on a small route of the test's own and on a staged level.
#include "driving/guidance.h"

#include <gtest/gtest.h>

#include "level_fixture.h"
#include "levels/level_data.h"
#include "scenes/gameplay_scene_parts.h"

namespace {

using eng::Vec3;

// An L: 200 m north (-Z), then 200 m east, points every 10 m.
RouteInfo l_route() {
  RouteInfo r;
  for (int i = 0; i <= 20; ++i) {
    r.path.push_back({0, 0, -10.0f * i});
    r.path_s.push_back(10.0f * i);
  }
  for (int i = 1; i <= 20; ++i) {
    r.path.push_back({10.0f * i, 0, -200});
    r.path_s.push_back(200 + 10.0f * i);
  }
  r.length_m = 400;
  auto mark = [&](RouteMark::Kind k, float s) {
    RouteMark m;
    m.kind = k;
    m.s = s;
    r.marks.push_back(m);
  };
  mark(RouteMark::Stop, 100);
  mark(RouteMark::Zebra, 150);
  mark(RouteMark::Toll, 200);
  mark(RouteMark::Junction, 250);
  mark(RouteMark::Crossing, 300);
  mark(RouteMark::End, 395);
  return r;
}

TEST(Guidance, NextHaltIsTheFirstStopTollCrossingOrFinishAhead) {
  const RouteInfo r = l_route();
  struct Case {
    float front;
    bool found;
    RouteMark::Kind kind;
    float metres;
  } cases[] = {
      {0, true, RouteMark::Stop, 100},      {98, true, RouteMark::Stop, 2},
      {101.5f, true, RouteMark::Stop, 0},  // standing in the stop still reads 0
      {104, true, RouteMark::Toll, 96},    // zebras and junctions are not halts
      {260, true, RouteMark::Crossing, 40}, {394, true, RouteMark::End, 1},
      {420, false, RouteMark::End, 0},
  };
  for (const Case& c : cases) {
    const driving::NextHalt n = driving::next_halt(r, c.front);
    EXPECT_EQ(n.found, c.found) << "front " << c.front;
    if (!c.found) continue;
    EXPECT_EQ(n.kind, c.kind) << "front " << c.front;
    EXPECT_NEAR(n.metres, c.metres, 1e-3f) << "front " << c.front;
  }
}

TEST(Guidance, AStopWhoseBoardingIsOverGivesWayToTheNextHalt) {
  const RouteInfo r = l_route();
  // Standing in the stop, boarding done: the toll ahead shows, not "0 m" to the stop.
  driving::NextHalt n = driving::next_halt(r, 101.5f, 3.0f, true);
  EXPECT_EQ(n.kind, RouteMark::Toll);
  EXPECT_NEAR(n.metres, 98.5f, 1e-3f);
  // Still short of the stop (the door was cycled on the way): the stop still shows.
  n = driving::next_halt(r, 90.0f, 3.0f, true);
  EXPECT_EQ(n.kind, RouteMark::Stop);
  EXPECT_NEAR(n.metres, 10.0f, 1e-3f);
}

TEST(Guidance, StationFollowsTheLaneRoundCornersAndAfterAJump) {
  const RouteInfo r = l_route();
  int hint = -1;
  EXPECT_NEAR(driving::station_of(r, {1.5f, 0, -55}, hint), 55.0f, 1e-3f);
  EXPECT_NEAR(driving::station_of(r, {60, 0, -198}, hint), 260.0f, 1e-3f);  // round the corner
  // A re-spawn far back along the lane: the search leaves the last place and finds it.
  EXPECT_NEAR(driving::station_of(r, {-1, 0, -5}, hint), 5.0f, 1e-3f);
  const Vec3 p = driving::point_at(r, 205);
  EXPECT_NEAR(p.x, 5.0f, 1e-3f);
  EXPECT_NEAR(p.z, -200.0f, 1e-3f);
  EXPECT_EQ(driving::point_at(r, 1e6f), r.path.back());
  RouteInfo empty;
  EXPECT_EQ(driving::station_of(empty, {0, 0, 0}, hint), 0.0f);
  EXPECT_FALSE(driving::next_halt(empty, 0).found);
}

TEST(Guidance, TheBendAheadIsCuedFourSecondsOutAtTheSpeedDriven) {
  const RouteInfo r = l_route();
  const std::vector<driving::Bend> bends = driving::bends_of(r);
  ASSERT_EQ(bends.size(), 1u);
  EXPECT_EQ(bends[0].side, 1);  // north, then east: a right turn
  EXPECT_NEAR(bends[0].from, 200.0f, 10.0f);
  const float from = bends[0].from;
  struct Case {
    float front, kmh;
    int side;
  } cases[] = {
      {from - 40.0f, 30.0f, 0},                    // 4.8 s out at 30 km/h: not yet
      {from - 34.0f, 30.0f, 1},                    // 4.1 s out
      {from - 60.0f, 50.0f, 1},                    // 4.3 s out at 50 km/h
      {from - 25.0f, 0.0f, 0},                     // standing: from 20 m
      {from - 19.0f, 0.0f, 1},  {from, 30.0f, 1},  // in the bend
      {from + 30.0f, 30.0f, 0},                    // past it
  };
  for (const Case& c : cases)
    EXPECT_EQ(driving::bend_ahead(bends, c.front, c.kmh), c.side)
        << "front " << c.front << " at " << c.kmh << " km/h";
  // A straight has none; the gentle drift of a long curve of the level files counts as one.
  RouteInfo straight;
  for (int i = 0; i <= 20; ++i) {
    straight.path.push_back({0, 0, -10.0f * i});
    straight.path_s.push_back(10.0f * i);
  }
  EXPECT_TRUE(driving::bends_of(straight).empty());
}

TEST(Guidance, AServedStopStaysServedBehindTheBus) {
  const RouteInfo r = l_route();
  // After a RESET the bus may stand before a stop it has served: the display goes on to the toll.
  EXPECT_EQ(driving::next_halt(r, 60, 3, true, -1).kind, RouteMark::Stop);
  const driving::NextHalt n = driving::next_halt(r, 60, 3, true, 100);
  EXPECT_EQ(n.kind, RouteMark::Toll);
  EXPECT_FLOAT_EQ(n.metres, 140);
}

TEST(Guidance, DistancesReadInMetresThenKilometres) {
  const std::pair<float, const char*> cases[] = {{-3, "0 m"},      {0, "0 m"},
                                                 {12.4f, "12 m"},  {999.4f, "999 m"},
                                                 {1460, "1.5 km"}, {2960, "3.0 km"}};
  for (auto [m, text] : cases) EXPECT_EQ(driving::distance_text(m), text) << m;
}

class GuidanceScene : public lt::LevelTest {
 protected:
  driving::Guidance& guidance() { return *h().comp<driving::Guidance>(); }
  std::string text(const char* name) {
    eng::GameObject* o = h().obj(name);
    return o && o->get<eng::Text>() ? o->get<eng::Text>()->text
                                    : "<missing " + std::string(name) + ">";
  }
  const RouteInfo& route() { return h().comp<gp_scene::StagedLevel>()->result.route; }
  // Puts the bus on its lane, `metres` short of station s with its front, facing along the lane.
  void place_before(float s, float metres) {
    const float centre = s - metres - driving::kBusLength * 0.5f;
    const Vec3 a = driving::point_at(route(), centre),
               b = driving::point_at(route(), centre + 1.0f);
    body().set_kinematic(true);
    bus().transform().set_position(a);
    bus().transform().set_rotation(glm::quatLookAtRH(glm::normalize(b - a), Vec3(0, 1, 0)));
    h().frames(2);
  }
};

TEST_F(GuidanceScene, ShowsTheDistanceToTheNextStopAndItsBadgeOnTheMap) {
  pickup(1);
  const RouteMark* stop = nullptr;
  for (const RouteMark& m : route().marks)
    if (m.kind == RouteMark::Stop) {
      stop = &m;
      break;
    }
  ASSERT_NE(stop, nullptr);
  place_before(stop->s, 50);
  EXPECT_EQ(text("halt_txt"), "BUS STOP");
  EXPECT_EQ(text("distance_txt"), "50 m");
  ASSERT_TRUE(h().active("halt_mark"));
  // Straight ahead on a heading-up map: above the bus mark, in the middle.
  const eng::Vec2 at = h().obj("halt_mark")->get<eng::RectTransform>()->anchored_position;
  const eng::RectTransform* map = guidance().area;
  EXPECT_NEAR(at.x, map->size.x * 0.5f, 3.0f);
  EXPECT_LT(at.y, map->size.y * 0.82f - 20.0f);
  place_before(stop->s, 0.5f);
  EXPECT_EQ(text("distance_txt"), "1 m");
}

TEST_F(GuidanceScene, ATurnCueShowsItsArrowWhileItSoundsAndAFewSecondsAtLeast) {
  pickup(1);
  EXPECT_FALSE(h().active("turn_cue"));
  gp().turnleft_sound->play();
  h().frames(1);
  EXPECT_EQ(guidance().cue_side(), -1);
  ASSERT_TRUE(h().active("turn_cue"));
  EXPECT_NE(text("turn_cue").find("LEFT"), std::string::npos);
  EXPECT_FALSE(h().active("distance_txt"));  // the arrow takes the distance's place
  h().advance(guidance().cue_hold - 0.2);
  EXPECT_TRUE(h().active("turn_cue"));
  gp().turnright_sound->play();  // a new cue replaces the old one
  h().frames(1);
  EXPECT_EQ(guidance().cue_side(), 1);
  h().advance(guidance().cue_hold + 6.0);
  EXPECT_EQ(guidance().cue_side(), 0);
  EXPECT_FALSE(h().active("turn_cue"));
  EXPECT_TRUE(h().active("distance_txt"));
}

TEST_F(GuidanceScene, TheTurnCueLightsAtLeastFourSecondsBeforeTheFirstBend) {
  pickup(1, no_physics());
  const std::vector<driving::Bend> bends = driving::bends_of(route());
  ASSERT_FALSE(bends.empty());
  const driving::Bend& bend = bends.front();
  const float kmh = 30.0f, mps = kmh / 3.6f;
  place_before(bend.from, mps * 5.5f);
  body().velocity = bus().transform().forward() * mps;
  h().frames(2);
  EXPECT_EQ(guidance().cue_side(), 0) << "5.5 s out";
  place_before(bend.from, mps * 4.2f);
  body().velocity = bus().transform().forward() * mps;
  h().frames(2);
  EXPECT_EQ(guidance().cue_side(), bend.side) << "4.2 s out, the sound still to come";
  EXPECT_TRUE(h().active("turn_cue"));
  EXPECT_EQ(plays(gp().turnleft_sound) + plays(gp().turnright_sound), 0);
}

TEST_F(GuidanceScene, AStopServedBeforeAResetIsNotShownAgain) {
  pickup(1, no_physics());
  const RouteMark* stop = nullptr;
  for (const RouteMark& m : route().marks)
    if (m.kind == RouteMark::Stop && !stop) stop = &m;
  ASSERT_NE(stop, nullptr);
  place_before(stop->s, 0.0f);
  enter(*zone("start_parking"));
  ASSERT_TRUE(h().press("dooranimation"));
  h().advance(gameplay::kDoorSeconds + gameplay::kBoardingSeconds + 0.5);
  ASSERT_EQ(gp().door, gameplay::door_cycled);
  // RESET to a point before the stop (here the level's start: the bus never moved on its own).
  ASSERT_TRUE(h().press("re_born"));
  h().frames(2);
  EXPECT_NE(text("halt_txt"), "BUS STOP");
  EXPECT_GE(guidance().served_until(), stop->s);
}

TEST_F(GuidanceScene, SpeedAndGearShowOnTheDisplayAndOnTheCabDashboard) {
  pickup(1, no_physics());
  set_speed(42.4f);
  h().frames(1);
  EXPECT_EQ(text("speed_txt"), "42");
  EXPECT_FALSE(h().active("cab_dash"));
  gp().switchcamera();
  h().frames(1);
  EXPECT_TRUE(h().active("cab_dash"));
  EXPECT_EQ(text("cab_speed"), "42");
  vehicle().reverse = true;
  h().frames(1);
  EXPECT_EQ(text("cab_gear"), "R");
  // The belt reminder takes the dashboard's place until the belt is fastened.
  gp().startbus();
  h().frames(2);
  ASSERT_TRUE(active(gp().seat_belt_button));
  EXPECT_FALSE(h().active("cab_dash"));
  gp().seat();
  h().frames(1);
  EXPECT_TRUE(h().active("cab_dash"));
  gp().switchcamera();
  h().frames(1);
  EXPECT_FALSE(h().active("cab_dash"));
}

TEST_F(GuidanceScene, ParkingShowsTheBayAndItsDistance) {
  parking(1);
  h().frames(1);
  EXPECT_EQ(text("halt_txt"), "BAY");
  const Vec3 bay = route().bay, at = bus().transform().position();
  const float d = glm::length(eng::Vec2(bay.x - at.x, bay.z - at.z));
  EXPECT_EQ(text("distance_txt"), driving::distance_text(d));
  EXPECT_TRUE(h().active("halt_mark"));
}

}  // namespace
