// What the driver reads off the screen: speed and gear, the next place to halt (stop, toll,
// crossing, finish or bay) with its distance, a heading-up map of the road ahead, each turn cue
// as an arrow while it sounds, and in the cab view a small dashboard. It only reads the level
// controller, the vehicle and the route the level was built from; it changes nothing.
#pragma once

#include <string>
#include <vector>

#include "driving/level_targets.h"
#include "platform/engine.h"

class gameplay;

namespace driving {

// The next place the bus must halt at, seen from the bus's front.
struct NextHalt {
  bool found = false;
  RouteMark::Kind kind = RouteMark::End;
  float metres = 0.0f;  // along the road from the bus's front; 0 once it is there
  eng::Vec3 pos{0.0f};
};

// Station (metres along the lane) of the point of `route.path` nearest to p; `hint` is the
// segment found last time and speeds the search up (pass -1 to search the whole path).
float station_of(const RouteInfo& route, eng::Vec3 p, int& hint);
// The lane's centre line at station s (clamped to the path).
eng::Vec3 point_at(const RouteInfo& route, float s);
// The first stop, toll, crossing or finish whose halt lies ahead of a front at station `front`.
// A halt the front has just reached still counts (within `behind` metres) so that the distance
// reads 0 while the bus stands there, unless it is a stop whose boarding is over
// (`stop_served`): then the display moves on and the driver sees where to go next.
// Stops at or before `served_until` have had their boarding and are passed by whatever the bus's
// station (after a RESET behind them too).
NextHalt next_halt(const RouteInfo& route, float front, float behind = 3.0f,
                   bool stop_served = false, float served_until = -1.0f);

// A bend of the lane: where it starts and ends (stations) and which way it turns.
struct Bend {
  float from = 0.0f, to = 0.0f;
  int side = 0;  // -1 left, +1 right
};
// The bends of a route's lane that turn at least `min_degrees` in all.
std::vector<Bend> bends_of(const RouteInfo& route, float min_degrees = 30.0f);
// The side of the bend that a front at `front` driving at `kmh` meets within `lead_seconds`
// (never less than `min_lead` metres ahead), or is inside; 0 when none.
int bend_ahead(const std::vector<Bend>& bends, float front, float kmh, float lead_seconds = 4.5f,
               float min_lead = 20.0f);
// "BUS STOP", "TOLL", "CROSSING", "FINISH".
const char* halt_name(RouteMark::Kind k);
// "120 m", "1.4 km".
std::string distance_text(float metres);

class Guidance : public eng::Component {
 public:
  gameplay* gp = nullptr;
  const RouteInfo* route = nullptr;
  bool parking = false;

  eng::Text* speed = nullptr;     // km/h
  eng::Text* target = nullptr;    // what comes next
  eng::Text* distance = nullptr;  // how far it is
  eng::Image* panel = nullptr;    // lights up while a turn cue sounds
  eng::Text* cue = nullptr;       // the turn cue's arrow, over the distance line
  // The map: `area` is its frame; dots show the lane ahead, `halt` the next place to halt.
  eng::RectTransform* area = nullptr;
  std::vector<eng::RectTransform*> dots;
  eng::RectTransform* halt = nullptr;
  eng::Text* halt_label = nullptr;
  float metres_per_px = 1.5f;  // map scale, metres per reference pixel
  // The cab view's dashboard.
  eng::GameObject* cab_dash = nullptr;
  eng::Text* cab_speed = nullptr;
  eng::Text* cab_gear = nullptr;

  float cue_hold = 3.0f;  // seconds a turn cue's arrow shows at least
  float fade = 1.0f;      // the panel's opacity (a yard's HUD fades over the bay)

  void Start() override;
  void LateUpdate() override;

  // The turn cue shown now: -1 left, +1 right, 0 none (for tests and the remote view).
  int cue_side() const { return cue_side_; }
  // The station up to which the route's stops have been served (-1: none yet).
  float served_until() const { return served_until_; }
  const NextHalt& next() const { return next_; }

 private:
  void update_cue(float front, float kmh);
  void note_served(float front);
  void update_map(eng::Vec3 bus, eng::Quat rot, float front);
  int cue_side_ = 0;
  float cue_left_ = 0.0f;
  int plays_left_ = 0, plays_right_ = 0;
  int hint_ = -1;
  NextHalt next_;
  std::vector<Bend> bends_;
  int bend_side_ = 0;  // the bend ahead's side while its cue shows
  float served_until_ = -1.0f;
  int last_door_ = 0;
};

// "D", "N", "R" as the gear selector stands.
const char* gear_letter(const gameplay& gp);

}  // namespace driving
