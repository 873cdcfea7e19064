// Where the game's files are, through SDL: the asset root (beside the program on desktop, the
// APK's assets on Android), reading assets through SDL_RWops, and the user's data folder.
#pragma once

#include <string>

#include "platform/engine.h"

namespace sdlfe {

// BUSGAME_ASSETS when set; else found from SDL_GetBasePath (see eng::find_assets_dir); empty
// where SDL has no base path (Android: paths are then relative to the APK's assets). False and
// *error when a desktop copy has none beside it.
bool game_assets_dir(std::string* dir, std::string* error);
// Makes `assets` read its files with SDL_RWFromFile.
void read_assets_through_sdl(eng::Assets& assets);
// SDL_GetPrefPath with no organisation ("~/.local/share/busgame" on Linux, the app's internal
// storage on Android), without the trailing slash; eng::default_data_dir() if SDL has none.
std::string pref_data_dir();

}  // namespace sdlfe
