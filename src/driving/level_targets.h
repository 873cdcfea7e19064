// The contract between the driving scene and the level content: the scene makes these objects,
// the level loader fills and places them for the one level being staged, and reports back what
// it built (props to wire, the route for the autopilot).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "state/modes.h"

struct LevelTargets {
  int mode = modes::none;  // modes::pickup or parking (the game-wide state at scene build)
  int level = 0;           // 1..10; 0 = nothing to build
  eng::GameObject* set_piece = nullptr;    // pk_levelN or pr_levelN (inactive; staging activates)
  eng::GameObject* start_point = nullptr;  // pk_spN or pr_spN: loader sets world position/rotation
  eng::GameObject* sp[12] = {};            // reset points sp1..sp12: loader places those it uses
  // Scenery and traffic groups of the scene (empty objects the loader puts content under).
  eng::GameObject* city = nullptr;
  eng::GameObject* mountains = nullptr;
  eng::GameObject* m_env = nullptr;
  eng::GameObject* new_env = nullptr;
  eng::GameObject* trafic = nullptr;
  eng::GameObject* motor_cars = nullptr;
  eng::GameObject* motor_cars2 = nullptr;
  eng::GameObject* car2 = nullptr;
  eng::GameObject* floor_cube = nullptr;
  eng::GameObject* stooop = nullptr;
  eng::GameObject* parking_m = nullptr;
  eng::GameObject* stp_8 = nullptr;
  eng::GameObject* ground = nullptr;   // ground root (the floor material goes on it)
  eng::Material* floor_mat = nullptr;  // ground material of the parking levels
  // gameplay's boarding group; the stops' waiting passengers walk to the door while it is shown
  // (when null, the object named "way_p" is used).
  eng::GameObject* way_p = nullptr;
};

// What a level's crossing is made of (wired into the bus's `train` component).
struct CrossingParts {
  eng::GameObject* root = nullptr;
  eng::GameObject* traain = nullptr;       // hidden until the crossing is reached
  eng::GameObject* t_sound = nullptr;      // sound object (inactive)
  eng::GameObject* green_light = nullptr;  // inactive
  eng::GameObject* red_light = nullptr;    // active
  eng::Animator* b1 = nullptr;             // barrier lifts, disabled
  eng::Animator* b2 = nullptr;
};

struct RouteStop {
  eng::Vec3 halt;                         // where the bus halts (inside the "start_parking" zone)
  eng::Vec3 shelter{0.0f};                // the shelter on the pavement
  std::vector<eng::GameObject*> waiting;  // passengers waiting there (they board)
  float station = 0.0f;                   // route station of the zone's near edge
};

// A place on a route where the bus may have to halt, by the route station where its front stops.
struct RouteMark {
  enum Kind { Stop, Toll, Gate, Crossing, Zebra, Junction, End };
  Kind kind = Stop;
  float s = 0.0f;       // station (metres along the road's centre line) of the bus front's halt
  eng::Vec3 pos{0.0f};  // the feature itself
  int index = 0;        // which stop / zebra / junction
};

struct RouteJunction {
  eng::Vec3 centre{0.0f};
  float heading = 0.0f;                // the bus's road at the junction
  std::vector<eng::GameObject*> cars;  // cross traffic of this junction
};

// The route as the autopilot follows it (the same data the scene is built from).
struct RouteInfo {
  std::vector<eng::Vec3> path;  // centre line of the bus's lane, start to end, world
  std::vector<RouteStop> stops;
  std::vector<eng::Vec3> toll_zones;      // centres of "toolcube" zones
  std::vector<eng::Vec3> crossing_zones;  // centres of "traincube" zones
  eng::Vec3 bay{0.0f};                    // parking: centre of the "parkingpark" zone
  float bay_heading = 0.0f;               // parking: degrees about Y the bus should face in the bay
  bool reverse_into_bay = false;
  float length_m = 0.0f;
  // Added by the level loader: stations of the path points, the gear of each (parking: 1 where it
  // is driven in reverse), the leg of each, the halts, the junctions, the lane's offset.
  std::vector<float> path_s;
  std::vector<int> path_reverse;
  std::vector<int> path_leg;
  std::vector<RouteMark> marks;  // by station
  std::vector<RouteJunction> junctions;
  float lane_offset = 0.0f;
  std::string title;
};

struct LevelBuildResult {
  eng::Animator* toll_gate = nullptr;  // the level's toll gate opening animation (disabled)
  CrossingParts crossing;              // empty when the level has no crossing
  RouteInfo route;
  int object_count = 0;
  eng::GameObject* toll_root = nullptr;  // the toll gate's root (pick-up levels 1 to 9)
  std::vector<eng::GameObject*> movers;  // traffic cars and pedestrians the driver must mind
};

// Builds the level named by targets (assets/levels/pickup_N.json or parking_N.json). Throws
// LevelError naming the file and the field when the file is missing, malformed or inconsistent.
struct LevelError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
LevelBuildResult build_level(eng::Engine& engine, const LevelTargets& targets);
// Checks a level file without building a scene (the same checks); throws LevelError.
void validate_level_file(const std::string& path);
// The same for assets/levels/FILE_NAME, read through the engine's asset reader.
void validate_level_asset(const eng::Assets& assets, const std::string& file_name);
