// The driving scene staged with real level files: the set piece holds the zones, props and points
// the route needs, where the route needs them, and the build result is offered to the autopilot.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "level/gameplay.h"
#include "levels/level_data.h"
#include "levels/level_targets.h"
#include "menu/mainmanu.h"
#include "support/scene_fixture.h"

namespace {

class LevelScene : public ::testing::Test {
 protected:
  void stage(int mode, int level) {
    h_ = std::make_unique<bt::Harness>();
    h_->boot();
    mainmanu::formode = mode;
    mainmanu::pk_levelno = mode == 1 ? level : 0;
    mainmanu::pr_levelno = mode == 2 ? level : 0;
    h_->load("gameplay");
    h_->frames(1);
  }
  eng::Engine& e() { return h_->e(); }
  eng::GameObject* set_piece(int mode, int level) {
    return h_->obj((mode == 1 ? "pk_level" : "pr_level") + std::to_string(level));
  }
  // Tags of everything under an object, counted.
  static void tags_under(const eng::GameObject& o, std::map<std::string, int>& out) {
    for (const eng::GameObject* c : o.children()) {
      if (!c->tag.empty()) ++out[c->tag];
      tags_under(*c, out);
    }
  }
  static void with_tag(eng::GameObject& o, const std::string& tag,
                       std::vector<eng::GameObject*>& out) {
    for (eng::GameObject* c : o.children()) {
      if (c->tag == tag) out.push_back(c);
      with_tag(*c, tag, out);
    }
  }
  std::unique_ptr<bt::Harness> h_;
};

lvl::LevelData data(int mode, int n) {
  return lvl::load_level_file(std::string(LEVELS_DIR) + "/" + lvl::level_file_name(mode, n));
}

int arcs_to_announce(const lvl::PickupLevel& p) {
  int n = 0;
  for (const auto& piece : p.route.pieces())
    n += piece.kind == lvl::Piece::Arc && glm::degrees(piece.length / piece.radius) >= 25.0f;
  return n;
}

TEST_F(LevelScene, EveryPickupRouteHoldsItsZonesOnTheRoad) {
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE("pick-up level " + std::to_string(n));
    stage(1, n);
    const lvl::LevelData d = data(1, n);
    int stops = 0, crossings = 0, resets = 0, zebras = 0, rocks = 0, cars = 0;
    for (const auto& f : d.pickup.features) {
      stops += f.kind == lvl::Feature::Stop;
      crossings += f.kind == lvl::Feature::Crossing;
      resets += f.kind == lvl::Feature::Reset;
      zebras += f.kind == lvl::Feature::Zebra ? f.count : 0;
      rocks += f.kind == lvl::Feature::Rocks ? f.count : 0;
      cars += f.kind == lvl::Feature::Junction ? f.count : 0;
    }
    eng::GameObject* root = set_piece(1, n);
    ASSERT_NE(root, nullptr);
    std::map<std::string, int> tags;
    tags_under(*root, tags);
    for (const char* g :
         {"city", "m_env", "new_env", "motor_cars", "motor_cars2", "trafic", "stp_8", "car2"})
      if (eng::GameObject* grp = h_->obj(g)) tags_under(*grp, tags);
    EXPECT_EQ(tags["start_parking"], stops);
    EXPECT_EQ(tags["pbus"], stops);
    EXPECT_EQ(tags["arrive"], 1);
    EXPECT_EQ(tags["toolcube"], n <= 9 ? 1 : 0);
    EXPECT_EQ(tags["traincube"], crossings);
    EXPECT_EQ(tags["turnleft"] + tags["turnright"], arcs_to_announce(d.pickup));
    EXPECT_EQ(tags["plz"], zebras);
    EXPECT_EQ(tags["rock"], rocks);
    EXPECT_EQ(tags["backcube"], cars);
    int cubes = 0;
    for (int k = 1; k <= 6; ++k) cubes += tags["cube" + std::to_string(k)];
    EXPECT_EQ(cubes, resets);

    // Zones the bus must drive through stand on the road, and are triggers.
    const float reach = d.pickup.road_width / 2 + 1.0f;
    for (const char* tag : {"start_parking", "pbus", "arrive", "toolcube", "traincube", "turnleft",
                            "turnright", "mcars", "cammcube", "cityhide", "cityshow", "arrow"}) {
      std::vector<eng::GameObject*> zones;
      with_tag(*root, tag, zones);
      for (eng::GameObject* z : zones) {
        auto* col = z->get<eng::Collider>();
        ASSERT_NE(col, nullptr) << tag;
        EXPECT_TRUE(col->is_trigger) << tag;
        const eng::Vec3 p = z->transform().position();
        EXPECT_LE(d.pickup.route.distance_to({p.x, p.z}), reach) << tag;
      }
    }
    const LevelBuildResult* r = e().service<LevelBuildResult>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->route.stops.size(), static_cast<std::size_t>(stops));
    EXPECT_NEAR(r->route.length_m, d.pickup.route.length(), 0.5f);
    EXPECT_EQ(r->toll_gate != nullptr, n <= 9);
    if (r->toll_gate) {
      EXPECT_FALSE(r->toll_gate->enabled());
    }
    EXPECT_EQ(r->crossing.traain != nullptr, crossings > 0);
    // The bus starts on the route's first metres, facing along it.
    const eng::Vec3 sp = h_->obj("pk_sp" + std::to_string(n))->transform().position();
    EXPECT_LE(d.pickup.route.distance_to({sp.x, sp.z}), d.pickup.road_width / 2);
    EXPECT_LT(d.pickup.route.station_of({sp.x, sp.z}), 15.0f);
  }
}

TEST_F(LevelScene, Level3UsesItsOwnResetPointsAndTheOthersShareSp7ToSp12) {
  auto placed = [&](int k) {
    const eng::Vec3 p = h_->obj("sp" + std::to_string(k))->transform().position();
    return glm::length(p) > 1.0f;
  };
  stage(1, 3);
  for (int k = 1; k <= 6; ++k) EXPECT_TRUE(placed(k)) << "sp" << k;
  for (int k = 7; k <= 12; ++k) EXPECT_FALSE(placed(k)) << "sp" << k;
  stage(1, 5);
  for (int k = 1; k <= 6; ++k) EXPECT_FALSE(placed(k)) << "sp" << k;
  EXPECT_TRUE(placed(7));
  EXPECT_TRUE(placed(8));
  // A reset point lies on the road, before its zone.
  const lvl::LevelData d = data(1, 5);
  const eng::Vec3 p = h_->obj("sp7")->transform().position();
  EXPECT_LE(d.pickup.route.distance_to({p.x, p.z}), d.pickup.road_width / 2);
}

TEST_F(LevelScene, ParkingYardHasSolidOutlinedObstaclesAndABayTrigger) {
  for (int n : {1, 4, 8}) {
    SCOPED_TRACE("parking level " + std::to_string(n));
    stage(2, n);
    const lvl::LevelData d = data(2, n);
    eng::GameObject* root = set_piece(2, n);
    std::vector<eng::GameObject*> fails, bays, outlines;
    with_tag(*root, "parkingfail", fails);
    with_tag(*root, "parkingpark", bays);
    EXPECT_EQ(fails.size(), d.parking.obstacles.size());
    for (eng::GameObject* o : fails) {
      auto* col = o->get<eng::Collider>();
      ASSERT_NE(col, nullptr);
      EXPECT_FALSE(col->is_trigger) << "a touch must be a collision";
    }
    int red = 0;
    for (eng::GameObject* c : root->children()) red += c->name() == "fail_outline";
    EXPECT_EQ(red, 4 * static_cast<int>(fails.size())) << "each obstacle outlined on the ground";
    ASSERT_EQ(bays.size(), 1u);
    EXPECT_TRUE(bays[0]->get<eng::Collider>()->is_trigger);
    const eng::Vec3 b = bays[0]->transform().position();
    EXPECT_LT(glm::length(eng::Vec2(b.x, b.z) - d.parking.bay.p), d.parking.bay_length / 2);
    const eng::Vec3 sp = h_->obj("pr_sp" + std::to_string(n))->transform().position();
    EXPECT_NEAR(sp.x, d.parking.start.p.x, 1e-3f);
    EXPECT_NEAR(sp.z, d.parking.start.p.y, 1e-3f);
  }
}

TEST_F(LevelScene, TheBuildResultServiceGoesWithItsScene) {
  stage(1, 2);
  const LevelBuildResult* r = e().service<LevelBuildResult>();
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->route.path.empty());
  EXPECT_EQ(r->route.title, "Harbour Lights");
  h_->load("mainmanu");
  h_->frames(1);
  EXPECT_EQ(e().service<LevelBuildResult>(), nullptr);
}

}  // namespace

namespace {

// The asphalt of a route is solid road; beside it the bus is on grass, where it slows.
TEST_F(LevelScene, TheBusIsOffTheRoadOnlyBesideTheAsphalt) {
  stage(1, 1);
  auto* bus = h_->obj("bus");
  ASSERT_NE(bus, nullptr);
  auto* vc = bus->get<veh::VehicleController>();
  ASSERT_NE(vc, nullptr);
  h_->advance(0.5);
  EXPECT_FALSE(vc->offroad()) << "at the start point, in its lane";
  const eng::Vec3 aside = bus->transform().position() + bus->transform().right() * 9.0f;
  bus->transform().set_position(aside + eng::Vec3(0, 0.05f, 0));
  h_->advance(0.5);
  EXPECT_TRUE(vc->offroad()) << "9 m to the right of the lane";
}

}  // namespace
