// An SDL window with a GLES 3.0 context (Mesa's llvmpipe serves it where there is no GPU).
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/engine.h"

namespace sdlfe {

class GlWindow {
 public:
  // flags: extra SDL_WindowFlags (SDL_WINDOW_RESIZABLE, SDL_WINDOW_HIDDEN...). nullptr and *error
  // on failure. Initialises SDL video if needed (and quits it again on destruction).
  static std::unique_ptr<GlWindow> open(const std::string& title, int width, int height,
                                        Uint32 flags, std::string* error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  // Whether a window opened at width x height with `flags` gets a depth buffer: only one no
  // bigger than the 3D's pixel budget, which may draw its 3D straight into itself.
  static bool wants_depth(int width, int height, Uint32 flags);
  GlWindow& operator=(const GlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  // False when the context is gone or the system refuses it (a lost context after a resume).
  bool make_current() const { return context_ && SDL_GL_MakeCurrent(window_, context_) == 0; }
  // Leaves no context current: GL calls made now reach nothing.
  void release_current() const { SDL_GL_MakeCurrent(window_, nullptr); }
  // Deletes the context (if any) and makes a fresh one current. False and *error on failure.
  bool recreate_context(std::string* error);
  // Deletes the context without a replacement, as a lost one would be gone.
  void drop_context();
  // Takes `c` as the window's context and makes it current: the one SDL made itself when it found
  // the old one lost on resume (Android). The lost one is not deleted; it is gone already.
  void adopt_context(SDL_GLContext c);
  SDL_GLContext context() const { return context_; }
  eng::Vec2 drawable_size() const;
  eng::Vec2 pixel_ratio() const;  // drawable pixels per window point
  void swap() const { SDL_GL_SwapWindow(window_); }
  // Clears the whole window to one colour and shows it: a picture that needs no shader.
  void present_clear(float r, float g, float b) const;
  void toggle_fullscreen();
  // True when the driver accepted a swap interval of 1.
  bool set_vsync(bool on);

 private:
  GlWindow() = default;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool video_started_ = false;
};

}  // namespace sdlfe
