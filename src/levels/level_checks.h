// Consistency checks of a parsed level and the layout rules they share with the builder (where a
// feature's zones and props stand relative to its station).
#pragma once

#include <string>
#include <vector>

#include "levels/level_data.h"

namespace levels {

// Layout along the route, metres relative to a feature's station `at`.
namespace layout {
inline constexpr float kStartClear = 20.0f;     // no stop, toll or crossing this close to the start
inline constexpr float kEndClear = 30.0f;       // the terminal
inline constexpr float kArriveFromEnd = 12.0f;  // the "arrive" zone's near edge
inline constexpr float kStopBefore = 32.0f, kStopAfter = 12.0f;  // "pbus" starts 30 m before
inline constexpr float kStopBox = 4.0f;  // the painted box and "start_parking", from `at` on
inline constexpr float kStopBoxWidth = 3.6f;
inline constexpr float kTollBefore = 45.0f, kTollAfter = 20.0f;
inline constexpr float kTollZone = 10.0f;  // "toolcube" near edge, before the gate arm
inline constexpr float kCrossBefore = 35.0f, kCrossAfter = 15.0f;
inline constexpr float kTrainZone = 60.0f;      // "traincube" before the tracks
inline constexpr float kCrossStopLine = 11.0f;  // where the bus front waits for the barriers
inline constexpr float kJunctionHalf = 10.0f;
inline constexpr float kZebraHalf = 5.0f;
inline constexpr float kTurnCue = 40.0f;  // "turnleft"/"turnright" before a turn
inline constexpr float kPavement = 4.0f;  // pavement width beside the kerb
inline constexpr float kSetback = 6.0f;   // buildings start this far beyond the kerb
// Parking: what the bus must find clear. The first 3 bus lengths straight ahead of the start and
// 1.5 bus lengths after every bend keep this much room beside the bus; the first yards keep it
// all the way, and their bays leave a bus room to be off by some.
inline constexpr float kYardRoom = 1.0f;
inline constexpr float kStartRun = 3.0f * kBusLength;
inline constexpr float kAfterBend = 1.5f * kBusLength;
inline constexpr int kGentleYards = 3;
inline constexpr float kGentleBayWidth = 4.2f;
inline constexpr float kPropClear = 1.5f;  // nothing at all nearer the road's edge than this
// What stops a bus dead stands this far from the road's edge: through a bend (and a bus length
// either side of it, where a bus runs wide or cuts the corner), and on the straights. Nearer
// than that a tree or a post is a light body the bus knocks over.
inline constexpr float kBendSetback = 4.0f;
inline constexpr float kStraightSetback = 2.5f;
// The stop's shelter: its footprint along and across the road, and its near side's gap.
inline constexpr eng::Vec2 kShelterSize{4.0f, 1.8f};
inline constexpr float kShelterGap = kStraightSetback + 0.05f;
}  // namespace layout

// An oriented rectangle on the ground: half sizes across (x) and along (y) its heading.
struct Box2 {
  eng::Vec2 c{0.0f};
  eng::Vec2 half{0.5f};
  float heading = 0.0f;
};
bool overlap(const Box2& a, const Box2& b, float margin = 0.0f);
Box2 bus_box(const Pose& pose);
Box2 obstacle_box(const Obstacle& o);
// The painted bay, and whether a footprint lies wholly inside a box (`slack` metres allowed out).
Box2 bay_box(const ParkingLevel& p);
bool inside(const Box2& inner, const Box2& outer, float slack = 0.0f);

// The setback a solid needs beside station s of a route.
float solid_setback(const RoutePath& r, float s);
// Where a footprint stands beside a route: its least clearance from the road's edge less the
// setback needed there (negative: too near), and the station of that nearest point.
struct Roadside {
  float margin = 1e9f;
  float clearance = 1e9f;
  float needed = 0.0f;
  float station = 0.0f;
};
Roadside roadside_of(const PickupLevel& p, const Box2& b);
// A solid thing the builder stood beside the road, and the field of the file that asked for it.
struct Solid {
  Box2 box;
  std::string field;  // "scenery[2]", "features[0]"
  std::string what;   // "tree", "building"
};
// Throws LevelError naming the field of the first solid that stands too near the road.
void check_solids(const LevelData& d, const std::vector<Solid>& solids);
// Lays a pick-up route out in a scratch engine, as the game does, and checks what it stood
// beside the road (check_solids). The level checker runs it; the game checks as it builds.
void check_built_roadside(const LevelData& d);
// The shelter of a stop feature, where the builder puts it.
Box2 shelter_box(const PickupLevel& p, const Feature& stop);

// Throws LevelError naming the file and field of the first inconsistency.
void check_pickup(LevelData& d);
void check_parking(LevelData& d);

}  // namespace levels
