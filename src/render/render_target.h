// An off-screen colour + depth target the 3D scene is drawn into at a scale of the window, then
// stretched onto the window's framebuffer as one textured triangle (a blit would be the obvious
// call, but software GL compiles a program of its own for it on first use: a 100 ms frame).
#pragma once

#include <cstddef>

#include "platform/engine.h"
#include "render/gl.h"

namespace render {

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Makes (or remakes) the target width x height and binds it for drawing. False when the
  // driver refuses the framebuffer or the stretch program does not build.
  bool bind(int width, int height);
  // Stretches the target over `dest` (a framebuffer, 0 = the window's) of dest_w x dest_h and
  // leaves `dest` bound. The target's depth is discarded: the 3D must be done. Only the pixels
  // of `dest` inside `part` (x, y, w, h, bottom-left origin; all when w is negative) are written.
  void blit_to(GLuint dest, int dest_w, int dest_h, eng::Vec4 part = eng::Vec4(0, 0, -1, -1)) const;
  int width() const { return width_; }
  int height() const { return height_; }
  // What its colour and depth hold (nothing while released).
  size_t bytes() const {
    return fbo_ ? static_cast<size_t>(width_) * static_cast<size_t>(height_) * 8 : 0;
  }
  // Gives the target's memory back (the 3D went straight to the window); bind() makes it anew.
  void release();

 private:
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;  // color_ is a texture, depth_ a renderbuffer
  GLuint program_ = 0, vao_ = 0;
  bool program_failed_ = false;
  int width_ = 0, height_ = 0;
};

// How much of the window's resolution the 3D scene is drawn at. The default keeps about as
// many pixels as 1600x720 (a phone's 2400x1080 draws its 3D at two thirds, 1280x720 at full
// size). The dynamic mode lowers the scale in steps when frames take longer than their budget
// and raises it again, back to the default at most, when they have room for a while. Screens
// that are not a running level draw their 3D at a share of that where a panel dims all of it
// (the showroom behind the mode and level pickers): a backdrop, redrawn at 30 a second while its
// camera circles. The main menu and the showroom itself are drawn as sharp as a level.
class RenderScale {
 public:
  static constexpr double kPixelBudget = 1600.0 * 720.0;
  static constexpr float kMin = 0.5f;
  static constexpr float kBackdrop = 0.6f;
  // The main menu's showroom, circling all the time it shows: sharp enough for a bus on a
  // turntable, at a quarter of a level's pixels.
  static constexpr float kShowroom = 0.5f;
  static constexpr float kStep = 0.9f;  // of the scale, each step of the dynamic mode

  // fixed > 0: always that scale (1 = native), no dynamic changes.
  explicit RenderScale(float fixed = 0) : fixed_(fixed) {}
  static float default_for(int width, int height);
  bool dynamic() const { return fixed_ <= 0; }
  float scale_for(int width, int height) const;
  // A drawn frame took `ms` of its `budget_ms`.
  void frame_took(double ms, double budget_ms);
  float dynamic_factor() const { return factor_; }
  // Whether a running level has been over its budget for a second at the lowest scale: on such a
  // slow device the low quality (render_quality.h) is taken by itself, for the rest of the run,
  // unless the player chose a quality.
  bool wants_lower_quality() const { return lower_quality_; }
  // Whether the frames to come are of a running level (true) or of another screen.
  void set_level(bool level) { level_ = level; }
  bool level() const { return level_; }
  // Whether a panel dims the whole 3D (screen_cover): on a screen other than a level, a
  // backdrop.
  void set_dimmed(bool dimmed) { dimmed_ = dimmed; }
  bool dimmed() const { return dimmed_; }

 private:
  float fixed_;
  bool level_ = true;
  bool dimmed_ = false;
  bool lower_quality_ = false;
  float factor_ = 1.0f;  // times the default
  double average_ = -1;
  int calm_ = 0, busy_ = 0;
};

}  // namespace render
