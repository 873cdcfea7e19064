// The level files of assets/levels/ as data: parsed, checked, ready to build. The format is
// described in assets/levels/README.md (and assets/levels/level.schema.json).
#pragma once

#include <string>
#include <vector>

#include "driving/bus_size.h"
#include "driving/level_targets.h"
#include "levels/level_route.h"
#include "state/modes.h"

namespace levels {

// Where a route feature stands, and what the builder makes of it.
struct Feature {
  enum Kind { Stop, Toll, Crossing, Junction, Zebra, Rocks, Zone, Reset, Parked } kind = Zone;
  std::string field;     // "features[3]", for messages
  float at = 0.0f;       // station along the route, metres
  int count = 0;         // passengers, pedestrians, rocks, parked cars, traffic cars, train cars
  std::string tag;       // zones
  float offset = 0.0f;   // zones: lateral offset from the centre line (+ right)
  int side = 1;          // +1 right of the route, -1 left
  std::string group;     // junction traffic / parked cars: target group name
  bool spline = false;   // junction traffic on a spline follower
  float arm = 60.0f;     // junction: cross-street length on each side
  int cube = 0;          // reset: its "cubeN" number (assigned in file order)
  float spacing = 0.0f;  // rocks
};

// A stretch of the route with scenery of one kind, put under one scenery group.
struct Scenery {
  std::string field;
  float from = 0.0f, to = 0.0f;
  std::string kind;   // city, suburb, country, forest, industrial, mountain, village
  std::string group;  // city, m_env, new_env, mountains, stp_8, set_piece
  int side = 0;       // 0 both sides, +1 right only, -1 left only
};

struct PickupLevel {
  float road_width = 8.0f;
  Pose start;
  std::vector<Piece> pieces;
  std::vector<Feature> features;
  std::vector<Scenery> scenery;
  std::string backdrop = "hills";  // mountains, hills, sea, none
  bool own_ground = false;         // the level brings its ground (the scene's floor is hidden)
  RoutePath route;
};

struct Obstacle {
  std::string field;
  std::string kind;  // cone, barrier, fence, bus, car
  eng::Vec2 p{0.0f};
  float heading = 0.0f;
  float length = 0.0f;  // barrier, fence
};

struct Leg {
  std::string field;
  bool reverse = false;
  std::vector<Piece> pieces;
  Pose start;  // filled while checking: the pose the leg starts from
};

struct ParkingLevel {
  Pose start;
  eng::Vec2 yard_centre{0.0f};
  eng::Vec2 yard_size{60.0f, 80.0f};
  Pose bay;
  float bay_width = 4.0f;
  float bay_length = 14.0f;
  std::vector<Obstacle> obstacles;  // cone lines already expanded
  std::vector<Leg> drive;           // the autopilot's manoeuvre, leg by leg
  std::string surface = "asphalt";
  std::vector<std::string> decor;  // trees, lamps, bus_depot, office
};

struct LevelData {
  std::string file;          // file name (for messages)
  int mode = modes::pickup;  // or modes::parking
  int level = 0;
  std::string title;
  PickupLevel pickup;
  ParkingLevel parking;
};

using driving::kBusLength;
using driving::kBusWidth;
// Radius of the circle the bus's centre drives at full lock (half of bench_handling's
// turning_circle_m). A road's bend needs half as much again, so the bus takes it in its lane.
inline constexpr float kBusTurnRadius = 11.0f;
inline constexpr float kMinBendRadius = 1.5f * kBusTurnRadius;
inline constexpr float kMinLane = 3.5f;  // a road is two lanes

// "pickup_3.json" / "parking_7.json".
std::string level_file_name(int mode, int level);
// Parses and checks a level; throws LevelError "FILE: FIELD: problem".
LevelData parse_level(const std::string& text, const std::string& file_name);
LevelData load_level_file(const std::string& path);

// Poses along a parking manoeuvre, every `step` metres, with the gear of each.
struct DrivePoint {
  Pose pose;
  bool reverse = false;
  int leg = 0;
  bool bend = false;  // on an arc of the leg
};
std::vector<DrivePoint> sample_drive(const ParkingLevel& p, float step);

}  // namespace levels
