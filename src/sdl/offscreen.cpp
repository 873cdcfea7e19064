// Screenshots without a visible window: a hidden window (Xvfb or a desktop) or, with no display
// at all, SDL's offscreen video driver (EGL). The frame is drawn into a framebuffer object of the
// asked size, so the picture does not depend on the window.
#include <cstdlib>

#include "render/gl.h"
#include "render/png.h"
#include "render/renderer.h"
#include "sdl/frontend.h"
#include "sdl/gl_window.h"

namespace sdlfe {

namespace {

// A variable that is set but empty counts as no display.
bool has_display() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

// Owns the hidden window and the GL objects living in its context, so the window has to outlast
// the renderer and both buffers.
class GlCapture : public OffscreenCapture {
 public:
  GlCapture(eng::Engine& e, int w, int h) : engine_(e), width_(w), height_(h) {}
  ~GlCapture() override {
    // Deleting GL objects needs their context current. The checks let this also clean up after an
    // init() that stopped halfway, where the window may be null and the names still 0.
    if (window_) window_->make_current();
    renderer_.reset();
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (rbo_[0]) glDeleteRenderbuffers(2, rbo_);
  }

  bool init(std::string* error) {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    // Must come before the window opens, since that may start SDL video and so pick the driver. A
    // driver named in the environment wins.
    if (!(chosen && *chosen) && !has_display()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    window_ = GlWindow::open("City Bus Driver (capture)", 64, 64, SDL_WINDOW_HIDDEN, error);
    if (!window_) return false;
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(2, rbo_);
    glBindRenderbuffer(GL_RENDERBUFFER, rbo_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, rbo_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rbo_[1]);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      if (error) *error = "the offscreen framebuffer is incomplete";
      return false;
    }
    renderer_ = std::make_unique<render::Renderer>(engine_.assets().dir());
    if (!renderer_->init(error)) return false;
    // Set last, so a failed init() leaves the engine's screen size as it was.
    engine_.set_screen_size({static_cast<float>(width_), static_cast<float>(height_)});
    return true;
  }

  bool capture(const std::string& png_path) override {
    const auto px = render_frame();
    std::string err;
    return render::write_png(png_path, width_, height_, px.data(), &err);
  }

  // The pixels are read while fbo_ is still in use; after the switch back to framebuffer 0 they
  // would come from the small hidden window.
  std::vector<std::uint8_t> render_frame() {
    window_->make_current();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    renderer_->draw(engine_, width_, height_);
    auto px = render::Renderer::read_pixels(width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return px;
  }

 private:
  eng::Engine& engine_;
  int width_, height_;
  std::unique_ptr<GlWindow> window_;
  std::unique_ptr<render::Renderer> renderer_;
  GLuint fbo_ = 0, rbo_[2] = {0, 0};
};

}  // namespace

std::unique_ptr<OffscreenCapture> OffscreenCapture::create(eng::Engine& engine, int width,
                                                           int height, std::string* error) {
  // At the upper limit the RGBA8 colour buffer alone holds 8192 x 8192 x 4 bytes, which is 256
  // MiB.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    if (error) *error = "bad capture size";
    return nullptr;
  }
  auto c = std::make_unique<GlCapture>(engine, width, height);
  // init() passes its error pointer on to the window and the renderer, so it gets a real string
  // even when the caller gave null. On failure, leaving this function destroys c and whatever it
  // had built.
  std::string err;
  if (!c->init(&err)) {
    if (error) *error = err;
    return nullptr;
  }
  return c;
}

}  // namespace sdlfe
