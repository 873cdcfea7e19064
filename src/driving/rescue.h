// Gets a stuck bus going again. It sees the bus blocked (gas held and under 1 km/h for 1.5 s, or
// off its lane, pavement included, for 2 s), says on the notice banner what blocks it and what to
// do ("Blocked by a tree: reverse, or RESET") and makes RESET pulse until the bus moves again.
// It also keeps the re-spawn point `re` at the last point of the lane the bus passed, facing
// along the road, so that RESET puts the bus back where it left off, not at the level's start:
// what it already passed (a served stop, the cues) stays behind it.
#pragma once

#include <string>

#include "driving/level_targets.h"
#include "platform/engine.h"

class gameplay;

namespace driving {

class DriveNotices;

class Rescue : public eng::Component {
 public:
  gameplay* gp = nullptr;
  const RouteInfo* route = nullptr;
  DriveNotices* notices = nullptr;
  bool parking = false;

  float stuck_kmh = 1.0f;         // slower than this with the gas held is standing still
  float stuck_seconds = 1.5f;     // that long with the gas held: blocked
  float off_lane_seconds = 2.0f;  // that long off the lane: blocked
  float moved_kmh = 4.0f;         // faster than this again (on the lane): no longer blocked

  // What blocks the bus now: "" when nothing, else the thing it stands against ("tree",
  // "lamp post", "something") or "off the road".
  const std::string& blocked() const { return blocked_; }
  bool off_lane() const { return off_lane_; }
  // The furthest station of the lane the bus has passed on it (the re-spawn point's).
  float progress() const { return progress_; }

  // How far off the lane a bus centre may be before it counts as off the road: beyond the kerb
  // on its own side (the lane's outer half), or past the far edge of the road on the other.
  static bool on_road(float lateral, float lane_offset);
  // "Blocked by a tree: reverse, or RESET" and its kin.
  static std::string blocked_message(const std::string& what, bool reversing);
  // A solid's name as a player reads it: "tree", "lamp post", "parked car"; "" when unknown.
  static std::string name_of(const eng::GameObject& solid);

  void Start() override;
  void Update() override;
  void OnCollisionEnter(eng::GameObject& other) override;

 private:
  void follow_progress(eng::Vec3 pos, eng::Vec3 fwd, float kmh);
  void set_blocked(const std::string& what, bool reversing);
  void pulse_reset(float dt);
  bool gas_held() const;
  bool waiting_at_crossing(eng::Vec3 pos) const;

  std::string blocked_;
  std::string touched_;  // the last solid the bus touched
  eng::Vec3 touched_at_{0.0f};
  float stuck_for_ = 0.0f, off_for_ = 0.0f, moving_for_ = 0.0f;
  bool off_lane_ = false;
  float progress_ = -1.0f;
  int hint_ = -1;
  eng::Vec3 last_pos_{0.0f};
  bool seen_ = false;
  float pulse_t_ = 0.0f;
  eng::Vec4 reset_outline_{0.0f};
  bool pulsing_ = false;
};

}  // namespace driving
