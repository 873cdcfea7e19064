#include "sdl/render_host.h"

namespace sdlfe {

bool RenderHost::open(std::string* error) {
  auto r = std::make_unique<render::Renderer>(engine_.assets().dir());
  if (!r->init(error)) return false;
  renderer_ = std::move(r);
  return true;
}

bool RenderHost::ensure_current(std::string* error) {
  if (window_.make_current()) return true;
  return rebuild(error);
}

bool RenderHost::rebuild(std::string* error) {
  ++rebuilds_;
  window_.release_current();
  renderer_.reset();
  if (!window_.recreate_context(error)) return false;
  engine_.log("graphics: the GL context was rebuilt");
  return open(error);
}

}  // namespace sdlfe
