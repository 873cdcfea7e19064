// Consistency checks of a parsed level and the layout rules they share with the builder (where a
// feature's zones and props stand relative to its station).
#pragma once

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
inline constexpr float kTurnCue = 40.0f;   // "turnleft"/"turnright" before a turn
inline constexpr float kPavement = 4.0f;   // pavement width beside the kerb
inline constexpr float kSetback = 6.0f;    // buildings start this far beyond the kerb
inline constexpr float kPropClear = 1.5f;  // nothing solid nearer the road's edge than this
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

// Throws LevelError naming the file and field of the first inconsistency.
void check_pickup(LevelData& d);
void check_parking(LevelData& d);

}  // namespace levels
