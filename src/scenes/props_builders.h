// World props of the routes and the placements of the ad components, for the scene builders.
#pragma once

#include "platform/engine.h"
#include "scenes/level_targets.h"

namespace props {

// A toll gate across a road of `road_width` (arm along +X from the left side): returns its
// disabled opening animation.
struct TollGateParts {
  eng::GameObject* root = nullptr;
  eng::Animator* opening = nullptr;
};
TollGateParts toll_gate(eng::Engine& e, eng::GameObject* parent, float road_width);

// A railway crossing over a road of `road_width`: tracks across the road along X, two barriers,
// red and green signals, and a train that runs across while shown.
CrossingParts crossing(eng::Engine& e, eng::GameObject* parent, float road_width);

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
};
// Adds toool, train and whel to the bus and wires them (toll panel on the canvas, the level's
// gate and crossing), the ad placements on the pause and result panels and the reward display
// on the won panels.
void add_gameplay_props(eng::Engine& e, const GameplayHooks& hooks);

struct MenuHooks {
  eng::GameObject* canvas = nullptr;
  eng::GameObject* main_panel = nullptr;
  eng::GameObject* exit_panel = nullptr;
  eng::GameObject* showroom_root = nullptr;  // 3D showroom (turntable) for spinners
  eng::GameObject* menu_camera = nullptr;    // the showroom camera's object
};
// Adds the rotating promotion buttons, ad placements and decorative spinners to the menu.
void add_menu_props(eng::Engine& e, const MenuHooks& hooks);

}  // namespace props
