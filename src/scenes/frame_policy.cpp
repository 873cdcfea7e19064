#include "scenes/frame_policy.h"

#include "state/keys.h"

eng::FramePolicy game_frame_policy(eng::Engine& engine) {
  const std::string& scene = engine.scenes().active_name();
  const bool level = scene == "gameplay";
  const bool running = level && engine.time().time_scale > 0;
  const bool saver = engine.store().get_int(keys::fps30) != 0;
  eng::FramePolicy p;
  p.interval = running && !saver ? 1.0 / 60.0 : 1.0 / 30.0;
  // A running level's frames are measured against 60 a second, with the saver too: the saver
  // spares the battery by drawing fewer frames, not blurrier ones.
  p.budget = running ? 1.0 / 60.0 : 1.0 / 30.0;
  p.level_view = level;
  // Idle iterations of the still splash do the drivers' first-use work ahead of the menu and the
  // level; never a moving menu, where a step of shader compiling would show.
  p.warm_up_when_idle = scene == "boot";
  return p;
}
