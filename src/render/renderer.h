// The whole picture of a frame: the 3D scene of every camera (into an off-screen target at the
// render scale when that is below 1), then the UI at the window's own resolution, then the ads
// network's overlay on top. Needs a current GLES 3.0 context for its whole life; every GL object
// it uses is owned by it, so a new Renderer after a lost context starts clean.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "render/frame_budget.h"
#include "render/gpu_memory.h"
#include "render/painter.h"
#include "render/render_target.h"
#include "render/scene_pass.h"
#include "render/texture_cache.h"

namespace render {

class Renderer {
 public:
  // fixed_scale > 0 draws the 3D at that scale always; 0 uses the dynamic render scale.
  explicit Renderer(std::string assets_dir, float fixed_scale = 0);
  ~Renderer();

  // False (and *error) when the shaders cannot be built. A missing font only disables text
  // (see text_error()).
  bool init(std::string* error);
  const std::string& text_error() const { return painter_.text_error(); }

  // Draws into the bound framebuffer, width x height pixels.
  FrameStats draw(eng::Engine& engine, int width, int height);
  // The bound framebuffer's pixels, RGBA rows top to bottom.
  static std::vector<std::uint8_t> read_pixels(int width, int height);

  // One small piece of first-use work (a shader variant, mipmap generation, a font size's
  // glyphs) done ahead, drawing into the bound framebuffer as a frame of width x height would,
  // so no later frame pays for it. Whatever it draws is cleared by the next frame: call it on
  // iterations that draw nothing. False (and nothing done) once everything is warm. By
  // `night_ahead` (RenderSettings::night_ahead) it prepares the night's shader variants and
  // drops the day's, else the other way round.
  bool warm_up_step(int width, int height, bool night_ahead);

  // Whether the last frame drawn was hidden under a full-screen panel (a loading panel): a good
  // time for warm-up steps, nothing moving behind it.
  bool covered() const { return covered_; }

  Painter& painter() { return painter_; }
  const ScenePass& scene() const { return scene_; }
  RenderScale& scale() { return scale_; }
  // What the GL objects it owns hold now.
  GpuMemory gpu_memory() const;
  // What the last frame drawn asked of the GPU (frame_budget.h).
  const FrameBudget& budget() const { return budget_; }
  // Every nth frame drawn (0: none) also measures the 3D's overdraw, by a second, counting pass
  // of its 3D into a target of its own (a debug figure for the benchmarks).
  void measure_overdraw_every(int n) { overdraw_every_ = n; }

 private:
  struct Warm;
  // Where a warm-up step draws: into the target (or window) a dimmed backdrop's 3D goes, the
  // menu's undimmed 3D, a running level's, or a running level's after the dynamic scale's first
  // step down (the target, also where the level draws straight to the window). They may differ
  // in format: the driver's variants follow it.
  enum class Where { Backdrop, Screen, Level, LevelScaled };
  // Binds where the 3D of `where` goes in a width x height frame, as bind_scene_target does.
  bool bind_warm_target(Where where, GLint outer, int width, int height, int* w, int* h);
  bool warm_stretch(Where where, GLint outer, int width, int height);
  bool warm_scene(Warm& w, int combo, bool sky, Where where, GLint outer, int width, int height);
  bool warm_ui(Warm& w);
  bool warm_ui_texture(int kind);
  bool warm_face(int reference_px, bool bold, int width, int height);
  // Binds where the 3D of a width x height frame goes and sets *w, *h to its size; true when
  // that is the off-screen target.
  bool bind_scene_target(GLint outer, int width, int height, int* w, int* h);
  // Whether the framebuffer `outer` (0: the window) has a depth buffer; asked once for each.
  bool has_depth(GLint outer);
  // Whether a running level draws its 3D straight into `outer` but the dynamic scale may move it
  // into the target.
  bool level_may_leave(GLint outer, int width, int height);

  // The overdraw pass of a frame's 3D, of sw x sh pixels inside `clip`, into budget_.
  void measure_overdraw(eng::Engine& engine, int sw, int sh, eng::Vec4 clip, GLint outer);

  TextureCache textures_;
  FrameBudget budget_;
  int overdraw_every_ = 0, frames_drawn_ = 0;
  RenderTarget count_target_;  // the overdraw pass's
  ScenePass scene_;
  Painter painter_;
  RenderTarget target_;
  RenderScale scale_;
  std::unique_ptr<Warm> warm_;
  int warm_step_ = 0, night_step_ = 0;
  bool covered_ = false;
  // What the off-screen target holds: the digest of the 3D drawn into it (scene_signature, its
  // size, clip and quality), 0 when nothing that can be kept. A frame whose 3D has not changed
  // (the menu at rest, where only the MORE GAMES tile changes) stretches it again undrawn.
  std::uint64_t kept_scene_ = 0;
  // Whether the framebuffer frames are drawn into (depth_of_, 0 the window's) has a depth buffer:
  // asked once, not every frame (a query can hold a phone driver's command thread).
  GLint depth_of_ = -1;
  bool has_depth_ = false;
};

}  // namespace render
