// Whole levels played through the real scene: the bus is put into the route's own zones in the
// order the route meets them and the cockpit is used as a player would. (Driving between the
// zones under real physics is the autopilot's test.)
#include <algorithm>
#include <limits>
#include <vector>

#include "level_fixture.h"
#include "scenes/gameplay_scene_parts.h"
#include "state/keys.h"

namespace {

using lt::LevelTest;

class Playthrough : public LevelTest {
 protected:
  const RouteInfo& route() { return h().comp<gp_scene::StagedLevel>()->result.route; }

  // Where along the route a point lies: the index of the nearest path point.
  std::size_t along(eng::Vec3 p) {
    const auto& path = route().path;
    std::size_t best = 0;
    float best_d = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < path.size(); ++i) {
      const float d = glm::length(path[i] - p);
      if (d < best_d) best_d = d, best = i;
    }
    return best;
  }

  // The route's zones of the level controller, in route order (reset zones left out).
  std::vector<eng::GameObject*> route_zones() {
    std::vector<eng::GameObject*> zones;
    for (const char* tag : {"turnleft", "turnright", "mcars", "pbus", "passing", "arrow",
                            "cityhide", "cammcube", "cityshow", "start_parking", "arrive"})
      for (auto* z : e().find_all_with_tag(tag, true)) zones.push_back(z);
    std::stable_sort(zones.begin(), zones.end(), [&](auto* a, auto* b) {
      return along(a->transform().position()) < along(b->transform().position());
    });
    return zones;
  }

  // Puts the bus into a zone and lets the physics step notice it.
  // Puts the bus on the zone; `aligned` also turns it the zone's way (a bay counts only a bus
  // standing wholly inside it).
  void drive_into(const eng::GameObject& zone, bool aligned = false) {
    eng::Vec3 p = zone.transform().position();
    p.y = bus().transform().position().y;
    bus().transform().set_position(p);
    if (aligned) bus().transform().set_rotation(zone.transform().rotation());
    h().advance(0.2);
  }

  void start_and_belt() {
    ASSERT_TRUE(h().press("startbus"));
    h().advance(2.1);
    ASSERT_TRUE(vehicle().engine_running);
    ASSERT_TRUE(active(gp().seat_belt_button));
    ASSERT_TRUE(h().press("seat"));
  }
};

TEST_F(Playthrough, PickupLevelOneFromStagingThroughAStopToTheNextLevel) {
  pickup(1);
  EXPECT_EQ(gp().levelno_txt->text, "1");
  EXPECT_TRUE(on(gp().pk_level1));
  EXPECT_TRUE(active(gp().arrow_start));
  start_and_belt();
  ASSERT_TRUE(h().press("leftind"));
  ASSERT_TRUE(h().press("headlights"));

  int stops = 0;
  bool arrived = false;
  for (eng::GameObject* z : route_zones()) {
    const std::string tag = z->tag;
    SCOPED_TRACE(tag);
    drive_into(*z);
    if (tag == "start_parking") {
      ++stops;
      ASSERT_TRUE(body().is_kinematic());
      ASSERT_EQ(gp().door, 2);
      ASSERT_TRUE(active(gp().door_camera));
      ASSERT_TRUE(h().press("dooranimation"));
      EXPECT_TRUE(active(gp().way_p));
      h().advance(14.8);
      EXPECT_TRUE(body().is_kinematic());
      h().advance(0.3);
      ASSERT_FALSE(body().is_kinematic());
      EXPECT_EQ(gp().door, 1);
      EXPECT_TRUE(active(gp().rc_camera));
    } else if (tag == "pbus") {
      EXPECT_TRUE(gp().beep_sound->play_count() > 0);
    } else if (tag == "arrive") {
      arrived = true;
      EXPECT_TRUE(body().is_kinematic());
      EXPECT_FALSE(active(gp().canvs));
      break;
    } else if (tag != "passing") {
      EXPECT_FALSE(z->active_self());  // one-shot zones are gone
    }
  }
  ASSERT_GE(stops, 1);
  ASSERT_TRUE(arrived);

  h().advance(6.1);
  EXPECT_TRUE(active(gp().pk_cmpltpanel));
  EXPECT_EQ(key(keys::levels), 2);
  ASSERT_TRUE(h().press("pk_nxtlevel"));
  h().advance(7.2);
  EXPECT_EQ(mainmanu::pk_levelno, 2);
  EXPECT_EQ(gp().levelno_txt->text, "2");
  EXPECT_TRUE(on(gp().pk_level2));
}

TEST_F(Playthrough, ParkingLevelOneFailsAfterThreeObstacleContacts) {
  parking(1);
  start_and_belt();
  std::vector<eng::GameObject*> obstacles = e().find_all_with_tag("parkingfail", true);
  ASSERT_FALSE(obstacles.empty());
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(body().is_kinematic());
    collide(*obstacles[static_cast<std::size_t>(i) % obstacles.size()]);
    h().frames(2);
    EXPECT_EQ(gp().fail_txt->text, std::to_string(2 - i));
  }
  EXPECT_TRUE(body().is_kinematic());
  EXPECT_TRUE(active(gp().alarm_sound));
  h().advance(4.1);
  EXPECT_TRUE(active(gp().pr_failpanel));
  EXPECT_FALSE(active(gp().pr_cmpltpanel));
  EXPECT_EQ(key(keys::levelss), 0);
  ASSERT_TRUE(h().press("restart"));
  h().advance(7.2);
  EXPECT_EQ(gp().fail_count, 3);
  EXPECT_EQ(mainmanu::pr_levelno, 1);
}

TEST_F(Playthrough, ParkingLevelTwoIntoTheBayOpensLevelThree) {
  parking(2);
  EXPECT_EQ(gp().levelno_txt->text, "2");
  start_and_belt();
  eng::GameObject* bay = zone("parkingpark");
  ASSERT_NE(bay, nullptr);
  drive_into(*bay, true);
  EXPECT_TRUE(body().is_kinematic());
  EXPECT_TRUE(active(gp().last_camera));
  h().advance(6.1);
  EXPECT_TRUE(active(gp().pr_cmpltpanel));
  EXPECT_EQ(key(keys::levelss), 3);
  ASSERT_TRUE(h().press("pr_nxtlevel"));
  h().advance(7.2);
  EXPECT_EQ(mainmanu::pr_levelno, 3);
  EXPECT_EQ(gp().levelno_txt->text, "3");
}

}  // namespace
