// The window's renderer and the GL context it lives in, rebuilt when the context is lost.
//
// A phone may take the GL context away while the game is in the background (Android destroys
// the EGL context of a paused activity on some devices); SDL then reports
// SDL_RENDER_DEVICE_RESET or the next make-current fails. Every GL object the game makes (shader
// programs, vertex buffers, textures, render targets) belongs to the renderer's object tree, so a
// rebuild is: no context current, the old renderer destroyed (its GL calls reach nothing, and the
// names it held died with their context), a fresh context, a fresh renderer. The engine keeps
// meshes, materials and texture pixels on the CPU side, so the next frame uploads them again and
// looks as before.
#pragma once

#include <memory>
#include <string>

#include "render/renderer.h"
#include "sdl/gl_window.h"

namespace sdlfe {

class RenderHost {
 public:
  RenderHost(eng::Engine& engine, GlWindow& window) : engine_(engine), window_(window) {}
  // Builds the renderer in the window's current context. False and *error when it cannot.
  bool open(std::string* error);
  // Before a frame: makes the context current, rebuilding everything when that fails.
  bool ensure_current(std::string* error);
  // The context is gone or about to be replaced: builds a new context and a new renderer.
  bool rebuild(std::string* error);

  render::Renderer& renderer() { return *renderer_; }
  int rebuilds() const { return rebuilds_; }

 private:
  eng::Engine& engine_;
  GlWindow& window_;
  std::unique_ptr<render::Renderer> renderer_;
  int rebuilds_ = 0;
};

}  // namespace sdlfe
