/*
 * Finds the asset root, installs a capped file reader and picks the data folder, all through SDL
 * with fallbacks when it has no path to give. Strings that SDL allocates are copied or used first
 * and then freed here.
 */
#include "sdl/files.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

namespace sdlfe {

bool game_assets_dir(std::string* dir, std::string* error) {
  const char* override = std::getenv("BUSGAME_ASSETS");
  char* base = SDL_GetBasePath();
  // No base path still counts as success: a non-empty override wins, otherwise the root is empty
  // and there is nothing to free.
  if (!base) {
    *dir = override && *override ? override : "";
    return true;
  }
  *dir = eng::find_assets_dir(base, override);
  if (dir->empty() && error)
    *error = std::string("no assets found beside ") + base +
             " (looked for ../share/busgame/assets and assets/; BUSGAME_ASSETS=DIR names them)";
  SDL_free(base);
  return !dir->empty();
}

void read_assets_through_sdl(eng::Assets& assets) {
  assets.set_reader([](const std::string& path, size_t max_bytes) -> std::optional<std::string> {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    // A file that cannot be opened gives nullopt; an empty one gives an empty string.
    if (!rw) return std::nullopt;
    std::string bytes;
    char buf[16384];
    // Reading stops at the cap and returns what it has: with max_bytes 20000, full reads take
    // 16384 bytes, then 3616.
    for (size_t n;
         bytes.size() < max_bytes &&
         (n = SDL_RWread(rw, buf, 1, std::min(sizeof buf, max_bytes - bytes.size()))) > 0;)
      bytes.append(buf, n);
    SDL_RWclose(rw);
    return bytes;
  });
}

std::string pref_data_dir() {
#ifndef __ANDROID__
  // SDL takes an empty XDG_DATA_HOME as set (the store went to /busgame/); empty means unset.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && !*x) return eng::default_data_dir();
#endif
  char* p = SDL_GetPrefPath("", "busgame");
  if (!p) return eng::default_data_dir();
  std::string dir = p;
  SDL_free(p);
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

}  // namespace sdlfe
