/*
 * Opens an SDL window with a GLES 3.0 context and tears both down again. Opening starts SDL's
 * video, sets the GL attributes, creates the window and then its context, and hands the object out
 * once all of that has worked. Afterwards the context can be dropped, rebuilt or replaced while
 * the window stays, so context_ may be null in a live object.
 */
#include "sdl/gl_window.h"

#include "render/gl.h"
#include "render/render_target.h"

namespace sdlfe {

bool GlWindow::wants_depth(int width, int height, Uint32 flags) {
  // A full-screen window (a phone's) is the size of the display, whatever was asked.
  SDL_DisplayMode mode;
  // SDL_WINDOW_FULLSCREEN_DESKTOP includes this bit, so both full-screen modes match. If the
  // display mode can't be read, the size asked for stands.
  if ((flags & SDL_WINDOW_FULLSCREEN) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    width = mode.w;
    height = mode.h;
  }
  // Multiplied as doubles, so a huge size can't overflow int.
  return static_cast<double>(width) * static_cast<double>(height) <=
         render::RenderScale::kPixelBudget;
}

std::unique_ptr<GlWindow> GlWindow::open(const std::string& title, int width, int height,
                                         Uint32 flags, std::string* error) {
  // Owned from the start: each early return below runs the destructor, which undoes just the steps
  // already done.
  std::unique_ptr<GlWindow> w(new GlWindow());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  w->video_started_ = true;
  // SDL reads these attributes when it creates the window and context, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // A window bigger than the 3D's pixel budget (every phone) has its 3D drawn into the scaled
  // target and stretched onto it: it needs no depth buffer of its own.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, wants_depth(width, height, flags) ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, SDL_WINDOW_OPENGL | flags);
  if (!w->window_) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  if (!w->recreate_context(error)) return nullptr;
  return w;
}

bool GlWindow::recreate_context(std::string* error) {
  drop_context();
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    if (error) *error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  return true;
}

void GlWindow::adopt_context(SDL_GLContext c) {
  context_ = c;
  SDL_GL_MakeCurrent(window_, context_);
}

void GlWindow::drop_context() {
  if (!context_) return;
  release_current();
  SDL_GL_DeleteContext(context_);
  context_ = nullptr;
}

GlWindow::~GlWindow() {
  // The context goes before its window, and the window before the video subsystem it depends on.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

eng::Vec2 GlWindow::drawable_size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

eng::Vec2 GlWindow::pixel_ratio() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const eng::Vec2 d = drawable_size();
  // A window without a size would divide by zero. Otherwise 2560 drawable pixels across 1280
  // points give 2.
  if (w <= 0 || h <= 0) return {1, 1};
  return {d.x / static_cast<float>(w), d.y / static_cast<float>(h)};
}

void GlWindow::toggle_fullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void GlWindow::present_clear(float r, float g, float b) const {
  const eng::Vec2 d = drawable_size();
  glViewport(0, 0, static_cast<GLsizei>(d.x), static_cast<GLsizei>(d.y));
  glClearColor(r, g, b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  swap();
}

bool GlWindow::set_vsync(bool on) {
  // Switching off returns false even when the driver agrees.
  return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0 && on;
}

}  // namespace sdlfe
