// The driving scene staged with real level files: the set piece holds the zones, props and points
// the route needs, where the route needs them, and the build result is offered to the autopilot.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "art/prefabs.h"
#include "driving/drive_notices.h"
#include "driving/gameplay.h"
#include "driving/level_targets.h"
#include "driving/result_card.h"
#include "levels/level_build.h"
#include "levels/level_checks.h"
#include "levels/level_data.h"
#include "levels/roadside_knock.h"
#include "menu/mainmanu.h"
#include "platform/vehicle.h"
#include "state/modes.h"
#include "support/scene_fixture.h"

namespace {

// One harness at a time carries the staged scene. Each stage() replaces it, so object, component
// and service pointers taken from an earlier stage() are dead afterwards and must be looked up
// again, as the loops over levels do.
class LevelScene : public ::testing::Test {
 protected:
  void stage(int mode, int level) {
    // The new harness is built before the assignment destroys the old one, so for a moment both
    // exist.
    h_ = std::make_unique<bt::Harness>();
    h_->boot();
    // The mode and level reach the scene through these statics alone, so they must be set before
    // load("gameplay"). The other mode's level number is zeroed, so nothing is left over from an
    // earlier stage().
    mainmanu::formode = mode;
    mainmanu::pk_levelno = mode == 1 ? level : 0;
    mainmanu::pr_levelno = mode == 2 ? level : 0;
    h_->load("gameplay");
    h_->frames(1);
  }
  eng::Engine& e() { return h_->e(); }
  // Mode 1 gives the pick-up name and any other value the parking one: (1, 3) looks up
  // "pk_level3", (2, 3) "pr_level3".
  eng::GameObject* set_piece(int mode, int level) {
    return h_->obj((mode == 1 ? "pk_level" : "pr_level") + std::to_string(level));
  }
  // Tags of everything under an object, counted.
  static void tags_under(const eng::GameObject& o, std::map<std::string, int>& out) {
    // The starting object's own tag is not counted. Counts add to what the map already holds, so
    // several roots can be summed into one map, provided none of them lies beneath another.
    for (const eng::GameObject* c : o.children()) {
      if (!c->tag.empty()) ++out[c->tag];
      tags_under(*c, out);
    }
  }
  // Collects depth first, a parent before its children, and leaves out the starting object itself.
  // It appends without clearing, so the caller passes an empty vector.
  static void with_tag(eng::GameObject& o, const std::string& tag,
                       std::vector<eng::GameObject*>& out) {
    for (eng::GameObject* c : o.children()) {
      if (c->tag == tag) out.push_back(c);
      with_tag(*c, tag, out);
    }
  }
  std::unique_ptr<bt::Harness> h_;
};

// Reads the level file afresh, apart from the staged scene, so that expected values come from the
// file and not from what the builder made of it. Mode 1 is pick-up, 2 parking.
levels::LevelData data(int mode, int n) {
  return levels::load_level_file(std::string(LEVELS_DIR) + "/" + levels::level_file_name(mode, n));
}

// Arc length over radius is the turn in radians: 20 m at radius 40 is 0.5, about 28.6 degrees, and
// counts; 16 m is 0.4, about 22.9 degrees, and does not. The kind is tested first, so a straight
// never reaches the division.
int arcs_to_announce(const levels::PickupLevel& p) {
  int n = 0;
  for (const auto& piece : p.route.pieces())
    n += piece.kind == levels::Piece::Arc && glm::degrees(piece.length / piece.radius) >= 25.0f;
  return n;
}

TEST_F(LevelScene, EveryPickupRouteHoldsItsZonesOnTheRoad) {
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE("pick-up level " + std::to_string(n));
    stage(modes::pickup, n);
    const levels::LevelData d = data(1, n);
    int stops = 0, crossings = 0, resets = 0, zebras = 0, rocks = 0, cars = 0;
    for (const auto& f : d.pickup.features) {
      stops += f.kind == levels::Feature::Stop;
      crossings += f.kind == levels::Feature::Crossing;
      resets += f.kind == levels::Feature::Reset;
      // One zebra, rocks or junction feature stands for f.count tagged objects, whereas a stop,
      // crossing or reset adds one.
      zebras += f.kind == levels::Feature::Zebra ? f.count : 0;
      rocks += f.kind == levels::Feature::Rocks ? f.count : 0;
      cars += f.kind == levels::Feature::Junction ? f.count : 0;
    }
    eng::GameObject* root = set_piece(1, n);
    ASSERT_NE(root, nullptr);
    std::map<std::string, int> tags;
    tags_under(*root, tags);
    // Props may hang in these shared groups instead of under the set piece, so their tags go into
    // the same map. A group the lookup does not find is skipped.
    for (const char* g :
         {"city", "m_env", "new_env", "motor_cars", "motor_cars2", "trafic", "stp_8", "car2"})
      if (eng::GameObject* grp = h_->obj(g)) tags_under(*grp, tags);
    // Indexing the map with a tag that was never met inserts 0, so expecting none needs no special
    // case.
    EXPECT_EQ(tags["start_parking"], stops);
    EXPECT_EQ(tags["pbus"], stops);
    EXPECT_EQ(tags["arrive"], 1);
    EXPECT_EQ(tags["toolcube"], n <= 9 ? 1 : 0);
    EXPECT_EQ(tags["traincube"], crossings);
    EXPECT_EQ(tags["turnleft"] + tags["turnright"], arcs_to_announce(d.pickup));
    EXPECT_EQ(tags["plz"], zebras);
    EXPECT_EQ(tags["rock"], rocks);
    EXPECT_EQ(tags["backcube"], cars);
    // Reset zones are numbered cube1 to cube6, so the six tags are summed to compare with the
    // file's reset features.
    int cubes = 0;
    for (int k = 1; k <= 6; ++k) cubes += tags["cube" + std::to_string(k)];
    EXPECT_EQ(cubes, resets);

    // Zones the bus must drive through stand on the road, and are triggers.
    const float reach = d.pickup.road_width / 2 + 1.0f;
    for (const char* tag : {"start_parking", "pbus", "arrive", "toolcube", "traincube", "turnleft",
                            "turnright", "mcars", "cammcube", "cityhide", "cityshow", "arrow"}) {
      std::vector<eng::GameObject*> zones;
      // A tag this level does not use gives an empty list and nothing to check here; the counts
      // above settle which zones must exist.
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
    // Level 10 has no toll gate, so the pointer is tested before it is read. Where there is a
    // gate, it must start disabled.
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
  // An sp object that the level did not place stays at the world origin, so anything over 1 m from
  // there counts as placed. The lambda reads h_ at each call, which keeps it valid after the
  // second stage().
  auto placed = [&](int k) {
    const eng::Vec3 p = h_->obj("sp" + std::to_string(k))->transform().position();
    return glm::length(p) > 1.0f;
  };
  stage(modes::pickup, 3);
  for (int k = 1; k <= 6; ++k) EXPECT_TRUE(placed(k)) << "sp" << k;
  for (int k = 7; k <= 12; ++k) EXPECT_FALSE(placed(k)) << "sp" << k;
  stage(modes::pickup, 5);
  for (int k = 1; k <= 6; ++k) EXPECT_FALSE(placed(k)) << "sp" << k;
  EXPECT_TRUE(placed(7));
  EXPECT_TRUE(placed(8));
  // A reset point lies on the road, before its zone.
  const levels::LevelData d = data(1, 5);
  const eng::Vec3 p = h_->obj("sp7")->transform().position();
  EXPECT_LE(d.pickup.route.distance_to({p.x, p.z}), d.pickup.road_width / 2);
}

TEST_F(LevelScene, ParkingYardHasSolidOutlinedObstaclesAndABayTrigger) {
  for (int n : {1, 4, 8}) {
    SCOPED_TRACE("parking level " + std::to_string(n));
    stage(modes::parking, n);
    const levels::LevelData d = data(2, n);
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
    // Outline strips are direct children of the set piece, four to an obstacle, so three obstacles
    // need twelve. The comparison adds 0 or 1 for each child.
    for (eng::GameObject* c : root->children()) red += c->name() == "fail_outline";
    EXPECT_EQ(red, 4 * static_cast<int>(fails.size())) << "each obstacle outlined on the ground";
    ASSERT_EQ(bays.size(), 1u);
    EXPECT_TRUE(bays[0]->get<eng::Collider>()->is_trigger);
    const eng::Vec3 b = bays[0]->transform().position();
    // The trigger's centre may be off the bay's centre by less than half a bay length, measured on
    // the ground with height left out.
    EXPECT_LT(glm::length(eng::Vec2(b.x, b.z) - d.parking.bay.p), d.parking.bay_length / 2);
    const eng::Vec3 sp = h_->obj("pr_sp" + std::to_string(n))->transform().position();
    EXPECT_NEAR(sp.x, d.parking.start.p.x, 1e-3f);
    // Level files hold ground points in two dimensions, where y is the world's z; hence start.p.y
    // against sp.z.
    EXPECT_NEAR(sp.z, d.parking.start.p.y, 1e-3f);
  }
}

TEST_F(LevelScene, TheBuildResultServiceGoesWithItsScene) {
  stage(modes::pickup, 2);
  const LevelBuildResult* r = e().service<LevelBuildResult>();
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->route.path.empty());
  EXPECT_EQ(r->route.title, "Harbour Lights");
  h_->load("mainmanu");
  h_->frames(1);
  // The service is asked for again because r pointed at the result of the scene that has just been
  // left and must not be read any more.
  EXPECT_EQ(e().service<LevelBuildResult>(), nullptr);
}

}  // namespace

namespace {

// The asphalt of a route is solid road; beside it the bus is on grass, where it slows.
TEST_F(LevelScene, TheBusIsOffTheRoadOnlyBesideTheAsphalt) {
  stage(modes::pickup, 1);
  auto* bus = h_->obj("bus");
  ASSERT_NE(bus, nullptr);
  auto* vc = bus->get<veh::VehicleController>();
  ASSERT_NE(vc, nullptr);
  h_->advance(0.5);
  EXPECT_FALSE(vc->offroad()) << "at the start point, in its lane";
  // The step aside is taken along the bus's own right, so it leaves the lane sideways whichever
  // way the route starts.
  const eng::Vec3 aside = bus->transform().position() + bus->transform().right() * 9.0f;
  bus->transform().set_position(aside + eng::Vec3(0, 0.05f, 0));
  h_->advance(0.5);
  EXPECT_TRUE(vc->offroad()) << "9 m to the right of the lane";
}

}  // namespace

namespace {

// Ground points round a box collider's footprint, every metre or so (its corners included).
std::vector<eng::Vec2> footprint_points(const eng::Collider& col) {
  const eng::Mat4 m = col.object().transform().world_matrix();
  const eng::Vec3 h = col.size * 0.5f;
  std::vector<eng::Vec2> out;
  const int nx = std::max(1, static_cast<int>(col.size.x * std::abs(m[0][0]) + 1));
  const int nz = std::max(1, static_cast<int>(col.size.z * std::abs(m[2][2]) + 1));
  // The outline is enough: the point of a box nearest the road lies on it, and a city block's
  // inside would be hundreds of points (minutes under the sanitizers).
  for (int i = 0; i <= nx; ++i)
    for (int k = 0; k <= nz; ++k) {
      // A 3 m by 2 m box, unturned and unscaled, gives nx 4 and nz 3: a grid of 20 points, of
      // which the 6 inner ones are dropped and 14 kept.
      if (i != 0 && i != nx && k != 0 && k != nz) continue;
      // Multiplying by the float size first keeps i / nx from being an integer division. For a 3 m
      // side and nx 4 the offsets are -1.5, -0.75, 0, 0.75 and 1.5, so both corners are hit.
      const eng::Vec3 local =
          col.center + eng::Vec3(-h.x + col.size.x * i / nx, 0.0f, -h.z + col.size.z * k / nz);
      const eng::Vec4 w = m * eng::Vec4(local, 1.0f);
      out.push_back({w.x, w.z});
    }
  return out;
}

// Climbs the parent chain starting with the object itself, so root counts as under root. A null
// object or a null root gives false.
bool under(const eng::GameObject* o, const eng::GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

}  // namespace

TEST_F(LevelScene, NoSolidPropStandsWithinAMetreAndAHalfOfTheRoad) {
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE("pick-up level " + std::to_string(n));
    stage(modes::pickup, n);
    const levels::LevelData d = data(1, n);
    const float edge = d.pickup.road_width / 2 + 1.5f;
    const eng::GameObject* bus = h_->obj("bus");
    for (eng::Collider* col : e().find_components<eng::Collider>(true)) {
      // Props only: not what the wheels stand on, nor people and cars that move.
      if (col->is_trigger || under(&col->object(), bus)) continue;
      const eng::GameObject* up = col->object().parent();
      // A rigid body on the collider's object or on its direct parent marks something that moves;
      // bodies higher up are not looked for.
      if (col->object().get<eng::RigidBody>() || (up && up->get<eng::RigidBody>())) continue;
      const eng::Mat4 m = col->object().transform().world_matrix();
      const eng::Vec4 top = m * eng::Vec4(col->center + eng::Vec3(0, col->size.y * 0.5f, 0), 1.0f);
      if (top.y < 0.3f) continue;  // the ground, the road, and what lies flat on it
      const float len = d.pickup.route.length();
      const eng::Vec4 mid = m * eng::Vec4(col->center, 1.0f);
      // With w at 0 the matrix turns and scales but does not shift, so this is the box's half
      // diagonal in world units: a 6 by 8 by 24 m box gives 13 m.
      const float reach = glm::length(eng::Vec3(m * eng::Vec4(col->size * 0.5f, 0.0f)));
      // A cheap way out before the outline is sampled. On an 8 m road edge is 5.5 m, so a box with
      // a 13 m half diagonal is looked at only when its middle is within 19.5 m of the centre
      // line.
      if (d.pickup.route.distance_to({mid.x, mid.z}) > edge + reach + 1.0f) continue;
      for (const eng::Vec2 p : footprint_points(*col)) {
        const float st = d.pickup.route.station_of(p);
        if (st < 0.5f || st > len - 0.5f) continue;  // beyond the ends: the terminal closes it
        const float dist = d.pickup.route.distance_to(p);
        if (dist < edge) {
          ADD_FAILURE() << col->object().name() << " at station " << d.pickup.route.station_of(p)
                        << " is " << dist - d.pickup.road_width / 2 << " m from the road's edge";
          // One failure per collider is enough. The break leaves the outline loop alone, and the
          // next collider is still tested.
          break;
        }
      }
    }
  }
}

// What stops a bus dead stands 4 m from the road's edge beside a bend (and a bus length either
// side of it) and 2.5 m on a straight; nearer, trees, posts and signs are knockable.
TEST_F(LevelScene, WhatStopsABusStandsBackFromTheRoad) {
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE("pick-up level " + std::to_string(n));
    stage(modes::pickup, n);
    const levels::LevelData d = data(1, n);
    const levels::RoutePath& route = d.pickup.route;
    const float half = d.pickup.road_width / 2, len = route.length();
    const eng::GameObject* bus = h_->obj("bus");
    int knockable = 0;
    for (eng::Collider* col : e().find_components<eng::Collider>(true)) {
      // Counted ahead of the filters below, so knockable props count even when their collider is a
      // trigger.
      if (col->object().get<levels::Knockable>()) ++knockable;
      if (col->is_trigger || under(&col->object(), bus)) continue;
      const eng::GameObject* up = col->object().parent();
      if (col->object().get<eng::RigidBody>() || (up && up->get<eng::RigidBody>())) continue;
      const eng::Mat4 m = col->object().transform().world_matrix();
      const eng::Vec4 top = m * eng::Vec4(col->center + eng::Vec3(0, col->size.y * 0.5f, 0), 1.0f);
      if (top.y < 0.3f) continue;
      const eng::Vec4 mid = m * eng::Vec4(col->center, 1.0f);
      const float reach = glm::length(eng::Vec3(m * eng::Vec4(col->size * 0.5f, 0.0f)));
      // Uses the larger setback, 4 m, because the one that applies is known only once a point's
      // station is.
      if (route.distance_to({mid.x, mid.z}) > half + 4.0f + reach + 1.0f) continue;
      for (const eng::Vec2 p : footprint_points(*col)) {
        const float st = route.station_of(p);
        if (st < 0.5f || st > len - 0.5f) continue;
        // The setback is asked for at each point's own station, so a long block that runs from a
        // straight into a bend is held to both distances. A point on the asphalt gives a negative
        // clearance.
        const float clear = route.distance_to(p) - half, need = levels::solid_setback(route, st);
        if (clear < need - 0.05f) {
          ADD_FAILURE() << col->object().name() << " at station " << st << " is " << clear
                        << " m from the road's edge (needs " << need << ")";
          break;
        }
      }
    }
    if (n == 1) {
      EXPECT_GT(knockable, 10) << "pick-up 1's kerbside trees, lamps and signs";
    }
  }
}

// The line to drive is painted: chevrons on the lane through every bend, a guide line into every
// stop, and in a yard along the last leg into the bay.
TEST_F(LevelScene, GuidePaintLeadsThroughTheBendsAndIntoTheStopsAndTheBay) {
  for (int n : {1, 5, 10}) {
    SCOPED_TRACE("pick-up level " + std::to_string(n));
    stage(1, n);
    const levels::PickupLevel p = data(1, n).pickup;
    std::vector<float> chevrons, dashes;  // stations, of paint on the bus's lane
    for (eng::GameObject* o : e().objects()) {
      if (o->name() != "road_chevron" && o->name() != "guide_dash") continue;
      const eng::Vec3 at = o->transform().position();
      // Paint is projected onto the route to get its station, and must then lie within 0.3 m of
      // the lane point at that station.
      const float st = p.route.station_of({at.x, at.z});
      const eng::Vec2 lane = levels::lane_point(p, st);
      EXPECT_LT(glm::length(eng::Vec2(at.x, at.z) - lane), 0.3f) << o->name() << " off the lane";
      (o->name() == "road_chevron" ? chevrons : dashes).push_back(st);
      // The push above comes first, so the size is 1 for the first chevron alone; its shape is
      // checked and later ones are tested for position only.
      if (o->name() != "road_chevron" || chevrons.size() > 1) continue;
      // Its two strokes meet ahead of it, the way the lane runs.
      const eng::Vec2 ahead = levels::forward_of(p.route.at(st).heading);
      std::vector<eng::Vec2> tips;
      for (const eng::GameObject* stroke : o->children()) {
        const eng::Mat4 m = stroke->transform().world_matrix();
        const eng::Vec4 a = m * eng::Vec4(0, 0, 0.5f, 1), b = m * eng::Vec4(0, 0, -0.5f, 1);
        const eng::Vec2 pa{a.x, a.z}, pb{b.x, b.z}, c{at.x, at.z};
        // Of a stroke's two ends, the one farther along the route's heading is its tip. A chevron
        // pointing backwards would have its tips apart and fail the next two checks.
        tips.push_back(glm::dot(pa - c, ahead) > glm::dot(pb - c, ahead) ? pa : pb);
      }
      ASSERT_EQ(tips.size(), 2u);
      EXPECT_LT(glm::length(tips[0] - tips[1]), 0.3f) << "the strokes meet";
      EXPECT_GT(glm::dot(tips[0] - eng::Vec2(at.x, at.z), ahead), 1.2f) << "ahead of it";
    }
    // Both ends of the interval count. For a bend starting at station 120 the lead-in check wants
    // a dash from 95 to 120; for a stop at 300 it wants one from 290 to 300.
    auto any_in = [](const std::vector<float>& v, float a, float b) {
      return std::any_of(v.begin(), v.end(), [&](float s) { return s >= a && s <= b; });
    };
    for (const auto& piece : p.route.pieces())
      if (piece.kind == levels::Piece::Arc) {
        EXPECT_TRUE(any_in(chevrons, piece.s0, piece.s0 + piece.length)) << "bend at " << piece.s0;
        EXPECT_TRUE(any_in(dashes, piece.s0 - 25.0f, piece.s0)) << "lead-in at " << piece.s0;
      }
    for (const auto& f : p.features)
      if (f.kind == levels::Feature::Stop) {
        EXPECT_TRUE(any_in(dashes, f.at - 10.0f, f.at)) << "into the stop at " << f.at;
      }
  }
  for (int n : {1, 10}) {
    SCOPED_TRACE("parking level " + std::to_string(n));
    stage(2, n);
    const levels::ParkingLevel p = data(2, n).parking;
    const levels::Box2 near_bay{p.bay.p, {p.bay_width, p.bay_length}, p.bay.heading};
    int leading_in = 0;
    for (eng::GameObject* o : e().objects()) {
      if (o->name() != "guide_dash") continue;
      const eng::Vec3 at = o->transform().position();
      // A dash is reduced to a tiny box at its centre, so its own length and heading do not affect
      // the count.
      leading_in += levels::inside({{at.x, at.z}, {0.05f, 0.05f}, 0.0f}, near_bay);
    }
    EXPECT_GE(leading_in, 2) << "dashes up to the bay";
  }
}

// A bus at 15 km/h into a tree at the kerb knocks it over and drives on, a bump on its record.
TEST_F(LevelScene, ABusIntoAKerbsideTreeKnocksItOverAndDrivesOn) {
  stage(modes::pickup, 1);
  const levels::LevelData d = data(1, 1);
  auto* bus = h_->obj("bus");
  auto* vc = bus->get<veh::VehicleController>();
  auto* record = bus->get<driving::DriveRecord>();
  ASSERT_NE(record, nullptr);
  h_->advance(0.5);
  // A tree of the kind that stands at the kerb of a bend, 30 m ahead in the bus's lane.
  const eng::Vec3 start = bus->transform().position();
  // Kept from before the drive: the tree is placed along this direction, and the last check
  // measures along it how far the bus got past the tree.
  const eng::Vec3 fwd = bus->transform().forward();
  auto& tree = art::tree(e(), set_piece(1, 1), 1);
  levels::Knockable& knock = levels::make_knockable(tree, {1.4f, 6.0f, 1.4f});
  // Taking off start.y puts the tree's foot at height 0 when the bus stands level, whatever height
  // the bus settled at.
  tree.transform().set_position(start + fwd * 30.0f - eng::Vec3(0, start.y, 0));
  vc->engine_running = true;
  vc->throttle = 0.6f;
  // The frame limit makes a bus that never gains speed fail the assertion below instead of looping
  // for ever.
  for (int i = 0; i < 900 && vc->speed_kmh() < 15.0f; ++i) h_->frames(1);
  ASSERT_GE(vc->speed_kmh(), 15.0f);
  vc->throttle = 0.25f;
  // Read just before the run at the tree, so a bump from the start-up would not be counted. The
  // check for exactly one more also covers contact lasting several frames.
  const int bumps = record->bumps;
  float slowest = 1e9f;
  for (int i = 0; i < 360; ++i) {
    h_->frames(1);
    // Speeds count from the knock on. If it never comes, slowest stays at 1e9, and the assertion
    // after the loop ends the test before that value is compared.
    if (knock.knocked()) slowest = std::min(slowest, vc->speed_kmh());
  }
  ASSERT_TRUE(knock.knocked()) << "the bus never reached the tree";
  EXPECT_GT(slowest, 10.0f) << "stopped dead";
  EXPECT_EQ(record->bumps, bumps + 1) << "a bump, as any knock is";
  // The up vector's y is the cosine of the tilt, so below 0.3 means leaning more than about 72
  // degrees.
  EXPECT_LT(tree.transform().up().y, 0.3f) << "it lies on the ground";
  EXPECT_GT(glm::dot(bus->transform().position() - tree.transform().position(), fwd), 3.0f)
      << "the bus drove on past it";
}

TEST_F(LevelScene, LeavingTheRoadSaysWhyTheBusWasPutBack) {
  stage(modes::pickup, 1);
  std::vector<eng::GameObject*> cubes;
  with_tag(*set_piece(1, 1), "cube1", cubes);
  ASSERT_EQ(cubes.size(), 1u);
  auto* bus = h_->obj("bus");
  auto* notices = bus->get<driving::DriveNotices>();
  ASSERT_NE(notices, nullptr);
  h_->advance(0.5);
  EXPECT_FALSE(h_->active("notice_banner"));
  // Putting the bus straight into the reset zone sets off the same notice without having to steer
  // it off the road.
  bus->transform().set_position(cubes[0]->transform().position());
  h_->advance(0.2);
  EXPECT_TRUE(h_->active("notice_banner"));
  EXPECT_NE(notices->shown().find("put back on its lane"), std::string::npos);
  bool logged = false;
  for (const eng::LogLine& l : h_->log().lines())
    logged = logged || l.text.find("notice: Off the road") != std::string::npos;
  EXPECT_TRUE(logged);
  // Together with the 0.2 s above, the banner has to be gone 3.7 s after the bus entered the zone.
  h_->advance(3.5);
  EXPECT_FALSE(h_->active("notice_banner"));
}

TEST_F(LevelScene, TheBayCountsOnlyABusStandingWhollyInIt) {
  stage(modes::parking, 1);
  const levels::LevelData d = data(2, 1);
  auto* bus = h_->obj("bus");
  auto* body = bus->get<eng::RigidBody>();
  h_->advance(0.5);
  const levels::Pose bay = d.parking.bay;
  // Sets the bus down at a pose, lets 0.3 s pass and reports whether its body became kinematic,
  // which is how the scene shows here that it took the bus as parked.
  auto put = [&](eng::Vec2 at, float heading) {
    bus->transform().set_position(levels::to3(at, 0.05f));
    bus->transform().set_rotation(levels::heading_rotation(heading));
    h_->advance(0.3);
    return body->is_kinematic();
  };
  const eng::Vec2 along = levels::forward_of(bay.heading), across = levels::right_of(bay.heading);
  // Over the bay's middle but across it, half out of its end, and over a side line: not parked.
  EXPECT_FALSE(put(bay.p, bay.heading + 90.0f));
  EXPECT_FALSE(put(bay.p + along * 4.0f, bay.heading));
  EXPECT_FALSE(put(bay.p + across * 1.5f, bay.heading));
  // Wholly inside, either way round: parked.
  EXPECT_TRUE(put(bay.p + across * 0.3f, bay.heading + 180.0f));
}

TEST_F(LevelScene, ConesToppleAndOnePushCostsOneChanceWithAFlash) {
  stage(modes::parking, 1);
  auto* gp = h_->comp<gameplay>();
  auto* bus = h_->obj("bus");
  auto* vc = bus->get<veh::VehicleController>();
  // The cone at (4, -22), with the bus 8 m east of it, facing it (west, heading 90).
  eng::GameObject* cone = nullptr;
  std::vector<eng::GameObject*> fails;
  with_tag(*set_piece(2, 1), "parkingfail", fails);
  for (eng::GameObject* o : fails) {
    const eng::Vec3 p = o->transform().position();
    // The cone is found by its place in the level file's layout, within 10 cm, so this has to run
    // before the bus can move it. Moving that cone in the level means changing these numbers.
    if (std::abs(p.x - 4.0f) < 0.1f && std::abs(p.z + 22.0f) < 0.1f) cone = o;
  }
  ASSERT_NE(cone, nullptr);
  ASSERT_NE(cone->get<eng::RigidBody>(), nullptr) << "a cone is a light body";
  bus->transform().set_position({12.0f, 0.05f, -22.0f});
  bus->transform().set_rotation(levels::heading_rotation(90.0f));
  h_->advance(0.5);
  const int chances = gp->fail_count;
  vc->engine_running = true;
  vc->throttle = 0.4f;
  ASSERT_TRUE(h_->comp<driving::DriveNotices>() != nullptr);
  // Stops on the first frame that costs a chance, or after 600 frames. That lets the next lines
  // check that just one was lost and that the flash is already showing.
  for (int i = 0; i < 600 && gp->fail_count == chances; ++i) h_->frames(1);
  EXPECT_EQ(gp->fail_count, chances - 1);
  EXPECT_TRUE(h_->active("chance_flash"));
  // Shoving it on for a while is the same push.
  h_->advance(1.5);
  vc->throttle = 0.0f;
  vc->brake = 1.0f;
  h_->advance(2.0);
  EXPECT_EQ(gp->fail_count, chances - 1);
  const eng::Vec3 p = cone->transform().position();
  // Physics may tip the cone or slide it, so either will do: a tilt beyond about 37 degrees, or
  // more than 1 m of travel. Reusing p.y leaves height out of the distance.
  EXPECT_TRUE(cone->transform().up().y < 0.8f || glm::length(p - eng::Vec3(4, p.y, -22)) > 1.0f)
      << "knocked over or shoved aside";
  EXPECT_FALSE(h_->active("chance_flash"));
}

namespace {

// Pedestrians stroll the pavements of the town stretches: never on the road, never solid, and
// they do walk. Pick-up 1 is a town route.
TEST_F(LevelScene, WalkersStrollThePavementsAndAreNotSolid) {
  stage(modes::pickup, 1);
  const levels::PickupLevel route = data(1, 1).pickup;
  const float half = route.road_width / 2;
  std::vector<eng::GameObject*> walkers;
  for (eng::GameObject* o : e().objects())
    if (o->name() == "walker" && o->active_in_hierarchy()) walkers.push_back(o);
  // Without a minimum, a scene with no walkers would pass the loop below unchecked.
  ASSERT_GE(walkers.size(), 4u);
  std::vector<eng::Vec3> before;
  // Positions are stored in the same order as walkers, so before[i] belongs to walkers[i].
  for (eng::GameObject* w : walkers) before.push_back(w->transform().position());
  h_->advance(3.0);
  float moved = 0;
  for (std::size_t i = 0; i < walkers.size(); ++i) {
    eng::GameObject* w = walkers[i];
    const eng::Vec3 at = w->transform().position();
    moved = std::max(moved, glm::length(at - before[i]));
    const float d = route.route.distance_to({at.x, at.z});
    EXPECT_GT(d, half + 0.5f) << "on the road at " << at.x << ", " << at.z;
    EXPECT_LT(d, half + 0.25f + levels::layout::kPavement + 0.3f) << "off the pavement";
    // A std::function is used because the lambda calls itself by name. It looks at the walker and
    // all its descendants, so a collider on a limb would be found too.
    std::function<bool(const eng::GameObject&)> solid = [&](const eng::GameObject& o) {
      if (o.get<eng::Collider>() || o.get<eng::RigidBody>()) return true;
      for (const eng::GameObject* c : o.children())
        if (solid(*c)) return true;
      return false;
    };
    EXPECT_FALSE(solid(*w));
  }
  // The largest straight-line move of the group is tested, so one walker covering more than 2.5 m
  // in the 3 s is enough.
  EXPECT_GT(moved, 2.5f) << "nobody walked";
}

}  // namespace
