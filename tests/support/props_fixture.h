// Small staged scenes for the prop and ad-placement tests: a headless harness without the game's
// scenes, running one scene that the test builds, optionally with the real ad controller.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "support/scene_fixture.h"

class GoogleAdMobController;

namespace pt {

bt::Options stage_options();

// Registers `build` as the only scene and starts it (one frame of 0 s, as boot() does).
void start_stage(bt::Harness& h, std::function<void(eng::Engine&)> build);

// Adds the ad controller (settings from the game's settings file) to the scene being built.
GoogleAdMobController& add_ad_controller(eng::Engine& e);

// A disabled animation controller on a new object whose child "arm" lifts by 85 degrees in
// `seconds`.
eng::Animator& lifting_gate(eng::Engine& e, const std::string& name, float seconds = 1.5f);

// A flat static ground so bodies have something to stand on.
void add_ground(eng::Engine& e);

// Steps frames until at least one more fixed (physics) step has run; returns the frames taken.
int until_next_physics_step(bt::Harness& h);

// Seconds of game time as frames of the harness (1/60 s unscaled each, time scale applied).
void advance_game(bt::Harness& h, double seconds);

}  // namespace pt
