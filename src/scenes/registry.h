// Registers the game's scenes with the engine: the boot scene first, then "mainmanu" and
// "gameplay".
#pragma once

#include "platform/engine.h"

void register_game_scenes(eng::Engine& engine);

// Scene builders (one file each).
void build_boot_scene(eng::Engine& engine);
void build_menu_scene(eng::Engine& engine);
void build_gameplay_scene(eng::Engine& engine);
