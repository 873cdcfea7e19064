// World props of the routes and the placements of the ad components, for the scene builders.
#pragma once

#include "driving/level_targets.h"
#include "platform/engine.h"

namespace path {
class GroundPathFollower;
class SplineFollower;
}  // namespace path

namespace art {

// A toll gate across a road of `road_width` (arm along +X from the left side): returns its
// disabled opening animation.
// Local frame: the road runs along Z and covers x in [0, road_width]; the root stands on its
// x = 0 edge (the bus's left). The bus comes from +Z and drives on along -Z (its forward): the
// arm crosses the road at z = +2.6, just before the booth at z = 0, so the "toolcube" zone
// belongs a few metres before the arm (z above about +4). The arm lifts in 1.5 s.
struct TollGateParts {
  eng::GameObject* root = nullptr;
  eng::Animator* opening = nullptr;
};
TollGateParts toll_gate(eng::Engine& e, eng::GameObject* parent, float road_width);

// A railway crossing over a road of `road_width`: tracks across the road along X, two barriers,
// red and green signals, and a train that runs across while shown.
// Local frame: the road runs along Z, centred on x = 0; the tracks lie along X at z = 0 and
// reach 160 m to each side (keep that corridor, about 8 m wide, free of buildings). Each
// approach has a stop line (z = +-7.5), a signal and a barrier whose arm spans the road, on the
// right of its traffic: z = +5.5 for traffic going -Z, z = -5.5 for traffic going +Z. A
// "traincube" zone belongs 12 m or more before a barrier. Both lifts finish in 1.6 s.
CrossingParts crossing(eng::Engine& e, eng::GameObject* parent, float road_width);

// A rock on the road tagged "rock": a trigger the bus passes over (whel bumps at each one).
eng::GameObject& road_rock(eng::Engine& e, eng::GameObject* parent);

// Hold zones: a trigger box of `size` (full extents, centred on the object) that holds the given
// traffic car while an object tagged "backcube" is inside it.
eng::GameObject& hold_zone(eng::Engine& e, eng::GameObject* parent, path::GroundPathFollower& car,
                           eng::Vec3 size);
eng::GameObject& hold_zone(eng::Engine& e, eng::GameObject* parent, path::SplineFollower& car,
                           eng::Vec3 size);

// A decorative wind turbine whose rotor turns (roratee about Z).
eng::GameObject& spinning_turbine(eng::Engine& e, eng::GameObject* parent, float degrees_per_frame);

// What the driving scene hands over for its props and ad placements.
struct GameplayHooks {
  eng::GameObject* bus = nullptr;     // carries gameplay and the rigid body
  eng::GameObject* canvas = nullptr;  // the in-level UI root (canvs)
  eng::GameObject* pausepanel = nullptr;
  eng::GameObject* pk_cmpltpanel = nullptr;
  eng::GameObject* pr_cmpltpanel = nullptr;
  eng::GameObject* pr_failpanel = nullptr;
  const LevelBuildResult* level = nullptr;
  int pk_levelno = 0;
  // Scenery groups the crossing switches; when null, the scene's objects "m_env" and "stp_8".
  eng::GameObject* m_env = nullptr;
  eng::GameObject* stp_8 = nullptr;
};
// Adds toool, train and whel to the bus and wires them (toll panel on the canvas, the level's
// gate and crossing), the ad placements on the result panels and the reward display on the won
// panels. The pause panel gets no placement: a placement's first start sets the time scale to 1,
// which would unpause the game behind the panel.
void add_gameplay_props(eng::Engine& e, const GameplayHooks& hooks);

struct MenuHooks {
  eng::GameObject* canvas = nullptr;
  eng::GameObject* main_panel = nullptr;
  eng::GameObject* exit_panel = nullptr;
  eng::GameObject* showroom_root = nullptr;  // 3D showroom (turntable) for spinners
  eng::GameObject* menu_camera = nullptr;    // the showroom camera's object
};
// Adds the rotating promotion buttons, ad placements and decorative spinners to the menu, and an
// orbiting camera that shows the showroom while the main panel is up.
void add_menu_props(eng::Engine& e, const MenuHooks& hooks);

}  // namespace art
