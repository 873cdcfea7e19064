/*
 * Ties each scene name to the function that builds that scene.
 */
#include "scenes/registry.h"

void register_game_scenes(eng::Engine& engine) {
  engine.scenes().register_scene("boot", build_boot_scene);
  engine.scenes().register_scene("mainmanu", build_menu_scene);
  engine.scenes().register_scene("gameplay", build_gameplay_scene);
}
