/*
 * Stages small scenes for a harness and steps it in terms of physics steps or game time.
 * start_stage must register the scene before boot, since boot starts the engine and runs the first
 * frame. The object builders take the engine, so they can be called from the scene's build
 * function.
 */
#include "support/props_fixture.h"

#include "ads/GoogleAdMobController.h"
#include "state/settings.h"

namespace pt {

bt::Options stage_options() {
  bt::Options o;
  o.game_scenes = false;
  o.ad_latency = 0.3;
  return o;
}

void start_stage(bt::Harness& h, std::function<void(eng::Engine&)> build) {
  h.e().scenes().register_scene("stage", std::move(build));
  h.boot();
}

GoogleAdMobController& add_ad_controller(eng::Engine& e) {
  eng::GameObject& o = e.create("ad_controller");
  auto& c = o.add<GoogleAdMobController>();
  if (const GameSettings* s = e.service<GameSettings>()) c.apply_settings(*s);
  return c;
}

eng::Animator& lifting_gate(eng::Engine& e, const std::string& name, float seconds) {
  eng::GameObject& root = e.create(name);
  eng::GameObject& arm = e.create("arm", &root);
  auto& anim = root.add<eng::Animator>();
  eng::AnimationTrack t;
  t.target = &arm;
  t.keys.push_back({0.0f, eng::Vec3(0), eng::Vec3(0), eng::Vec3(1)});
  t.keys.push_back({seconds, eng::Vec3(0), eng::Vec3(0, 0, 85), eng::Vec3(1)});
  anim.tracks.push_back(t);
  anim.set_enabled(false);
  return anim;
}

void add_ground(eng::Engine& e) {
  eng::GameObject& g = e.create("ground");
  g.transform().local_position = eng::Vec3(0, -0.5f, 0);
  g.add<eng::Collider>(eng::ColliderShape::Box, eng::Vec3(400, 1, 400));
}

int until_next_physics_step(bt::Harness& h) {
  const double before = h.e().time().fixed_time();
  int n = 0;
  // The cap of 600 frames, 10 s unscaled, ends the wait when fixed time stands still.
  while (h.e().time().fixed_time() == before && n < 600) {
    h.frames(1);
    ++n;
  }
  return n;
}

void advance_game(bt::Harness& h, double seconds) {
  const double scale = h.e().time().time_scale;
  // Harness::advance counts unscaled time: at scale 2, 3 game seconds need 1.5 s, or 90 frames. At
  // scale 0 the seconds are taken as unscaled.
  h.advance(scale > 0 ? seconds / scale : seconds);
}

}  // namespace pt
