// The lane assist's eyes: it knows the pick-up route's lane and tells the bus, every step, the
// wheel angle that holds the lane's curve where the bus is. The bus takes it only while no
// steering is held and the player has the assist on (the store key below; on unless switched
// off in the pause panel).
#pragma once

#include <cstddef>
#include <memory>

#include "autopilot/autopilot_drive.h"
#include "platform/engine.h"

namespace veh {
class VehicleController;
}

namespace ap {

inline constexpr const char* kLaneAssistOffKey =
    "lane_assist_off";  // 1: the player switched it off

struct LaneHold {
  bool valid = false;    // the bus is on the lane, facing along it and rolling forwards
  float degrees = 0.0f;  // front wheel angle, > 0 right
};

// The hold for a bus whose rear axle is at `rear`, facing `fwd` (unit, ground plane), moving
// forwards at `speed` m/s on the lane (a rear-axle path; `hint` carries the last match):
// the lane's own curve a little ahead of the bus, plus a pull back onto the lane's centre of at
// most `pull_deg`, so it steadies the bus and never takes the wheel from the player.
LaneHold lane_hold(const Tracker& lane, std::size_t& hint, eng::Vec2 rear, eng::Vec2 fwd,
                   float speed, float pull_deg = 6.0f);

// On the bus in a pick-up level: reads the lane from the level's build result (as the autopilot
// does) and sets the vehicle's lane assist inputs every step.
class LaneKeeper : public eng::Component {
 public:
  veh::VehicleController* vehicle = nullptr;
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  bool find_lane();
  std::unique_ptr<Tracker> lane_;
  std::size_t hint_ = 0;
  bool searched_ = false;
};

// The pause panel's switch: flips the store key and says how the assist stands.
class LaneAssistToggle : public eng::Component {
 public:
  eng::Text* label = nullptr;
  void Start() override { show(); }
  void toggle();
  bool on() const;

 private:
  void show();
};

}  // namespace ap
