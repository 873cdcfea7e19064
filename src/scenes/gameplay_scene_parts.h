// Pieces of the driving scene's builder (gameplay_scene.cpp), one file each: the procedural
// textures and sky materials, and the cockpit UI with its panels.
#pragma once

#include <array>

#include "driving/level_targets.h"
#include "platform/engine.h"
#include "platform/vehicle.h"

class gameplay;

namespace gp_scene {

// Registry assets of the driving scene; made once per process, shared by every load.
struct SceneAssets {
  eng::Material* floor_mat = nullptr;
  std::array<eng::Texture*, 4> floor_textures{};  // ftexture1..4: asphalt, concrete, paving, yard
  std::array<eng::Material*, 4> skies{};          // night, day, overcast, sunset
  std::array<eng::Texture*, 3> gear_sprites{};    // D, N, R
};
SceneAssets scene_assets(eng::Engine& e);

// Gives the bus material a plain livery when the scene is entered without the showroom.
void ensure_livery(eng::Engine& e, eng::Material& busmaterial);

// Builds the in-level canvas `canvs` with every cockpit control and the five panels, and wires
// the UI fields of `gp` (buttons bound to its operations by name).
void build_cockpit(eng::Engine& e, gameplay& gp, veh::VehicleController& vehicle,
                   const SceneAssets& assets);

// The notices canvas (put back on the lane, a lost chance, a blocked bus) and its components on
// the bus (after the level is built: the rescue follows its route).
void build_notices(eng::Engine& e, gameplay& gp);
// The driver's display at the top centre of `canvs` (speed, gear, next halt, map, turn cues) and
// the cab view's dashboard, with the guidance that keeps them current (gameplay_hud_ui.cpp).
void build_drivers_display(eng::Engine& e, gameplay& gp, eng::GameObject& canvs);
// A yard's parking aids: the bay's corner markers, the line saying what is missing, the top HUD
// fading over the bay (gameplay_yard_ui.cpp; after the cockpit). Nothing on a route.
void build_yard_aids(eng::Engine& e, gameplay& gp);
// The drive's record on the bus and the reports of the result panels (after build_panels).
void build_result_reports(eng::Engine& e, gameplay& gp);

// Gives the cockpit's buttons under `canvs` their keyboard keys (call once the canvas is complete).
void assign_hotkeys(eng::GameObject& canvs);

// Keeps what the level loader built for as long as the scene lives (the props read it).
class StagedLevel : public eng::Component {
 public:
  LevelBuildResult result;
};

}  // namespace gp_scene
