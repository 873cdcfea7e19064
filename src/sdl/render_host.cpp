#include "sdl/render_host.h"

#include <cstdlib>

namespace sdlfe {

bool RenderHost::open(std::string* error) {
  // BUSGAME_RENDER_SCALE=S (benchmarks) draws the 3D at that fixed scale, 1 = native; unset, the
  // scale is dynamic.
  const char* fixed = std::getenv("BUSGAME_RENDER_SCALE");
  auto r = std::make_unique<render::Renderer>(engine_.assets().dir(),
                                              fixed && *fixed ? std::strtof(fixed, nullptr) : 0.0f);
  if (!r->init(error)) return false;
  // BUSGAME_OVERDRAW=N (benchmarks): every Nth frame drawn also counts the 3D's overdraw.
  if (const char* every = std::getenv("BUSGAME_OVERDRAW"); every && *every)
    r->measure_overdraw_every(std::atoi(every));
  renderer_ = std::move(r);
  return true;
}

bool RenderHost::ensure_current(std::string* error) {
  if (window_.make_current()) return true;
  return rebuild(error);
}

bool RenderHost::rebuild(std::string* error) {
  ++rebuilds_;
  // On Android SDL itself replaces a context it finds lost on resume, makes the new one current
  // and then sends SDL_RENDER_DEVICE_RESET: that one is kept. Otherwise a fresh one is made.
  SDL_GLContext made_by_sdl = SDL_GL_GetCurrentContext();
  if (made_by_sdl == window_.context()) made_by_sdl = nullptr;
  window_.release_current();
  renderer_.reset();
  if (made_by_sdl) {
    window_.adopt_context(made_by_sdl);
  } else if (!window_.recreate_context(error)) {
    return false;
  }
  engine_.log("graphics: the GL context was rebuilt");
  return open(error);
}

}  // namespace sdlfe
