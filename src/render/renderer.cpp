#include "render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/ad_overlay.h"
#include "render/frame_signature.h"
#include "render/render_quality.h"
#include "render/ui_pass.h"

namespace render {

bool Renderer::init(std::string* error) {
  if (!scene_.init(error)) return false;
  return painter_.init(error);
}

bool Renderer::has_depth(GLint outer) {
  if (outer != depth_of_) {
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER,
                                          outer ? GL_DEPTH_ATTACHMENT : GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    depth_of_ = outer;
    has_depth_ = type != GL_NONE;
  }
  return has_depth_;
}

bool Renderer::level_may_leave(GLint outer, int width, int height) {
  return scale_.dynamic() && RenderScale::default_for(width, height) >= 1.0f && has_depth(outer);
}

bool Renderer::bind_scene_target(GLint outer, int width, int height, int* w, int* h) {
  const float s = scale_.scale_for(width, height);
  *w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * s)));
  *h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * s)));
  // A window with no depth buffer of its own (one bigger than the 3D's pixel budget) has its 3D
  // drawn through the target whatever the scale, at full size where that is 1.
  const bool depth = has_depth(outer);
  const bool scaled = *w != width || *h != height;
  if (scaled) {
    // Sides that are never powers of two: a step of the dynamic scale keeps the stretch's
    // shader variant (texture_cache.h).
    *w = off_power_of_two(*w);
    *h = off_power_of_two(*h);
  }
  if ((scaled || !depth) && target_.bind(*w, *h)) return true;
  target_.release();  // the menu's backdrop target is not kept through a full-size level
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outer));
  *w = width;
  *h = height;
  return false;
}

GpuMemory Renderer::gpu_memory() const {
  GpuMemory m;
  m.textures = textures_.bytes();
  m.text = painter_.texts().bytes();
  m.targets = target_.bytes() + scene_.shadow_bytes();
  m.buffers = scene_.buffer_bytes();
  return m;
}

FrameStats Renderer::draw(eng::Engine& engine, int width, int height) {
  GLint outer = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &outer);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0.04f, 0.05f, 0.08f, 1.0f);
  // A panel over the whole screen hides the 3D: not drawn at all.
  const ScreenCover sc = screen_cover(engine, width, height);
  const int cover = sc.cover;
  covered_ = cover >= 0;
  scale_.set_dimmed(sc.dimmed);
  FrameStats stats;
  int sw = width, sh = height;
  const bool scaled = cover < 0 && bind_scene_target(outer, width, height, &sw, &sh);
  glViewport(0, 0, sw, sh);
  // Only the 3D that no opaque band of the UI hides is shaded and stretched: whole pixels of
  // the target (bottom-left origin) that reach into the open part.
  const float fx = static_cast<float>(sw) / static_cast<float>(width);
  const float fy = static_cast<float>(sh) / static_cast<float>(height);
  const float x0 = std::floor(sc.open.x * fx), x1 = std::ceil((sc.open.x + sc.open.w) * fx);
  const float y0 = std::floor((static_cast<float>(height) - sc.open.y - sc.open.h) * fy);
  const float y1 = std::ceil((static_cast<float>(height) - sc.open.y) * fy);
  const eng::Vec4 clip(x0, y0, x1 - x0, y1 - y0);
  scene_.reset_budget();
  scene_.set_auto_low(scale_.wants_lower_quality());
  std::uint64_t kept = 0;
  if (scaled) {
    const float key[6] = {static_cast<float>(sw), static_cast<float>(sh), x0, y0, x1, y1};
    kept =
        scene_signature(engine) ^
        static_cast<std::uint64_t>(engine.store().get_int(kQualityKey) + 1) * 0x9e3779b97f4a7c15ull;
    for (float k : key) kept = (kept ^ static_cast<std::uint64_t>(k)) * 0x100000001b3ull;
  }
  if (kept == 0 || kept != kept_scene_) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (cover < 0) stats = scene_.draw(engine, sw, sh, textures_, clip);
  }
  kept_scene_ = kept;
  budget_ = scene_.budget();
  budget_.scene_draws = budget_.draws;
  if (scaled) {
    target_.blit_to(static_cast<GLuint>(outer), width, height,
                    eng::Vec4(x0 / fx, y0 / fy, (x1 - x0) / fx, (y1 - y0) / fy));
    budget_.add(1, 2);
    ++budget_.programs;
    ++budget_.textures;
  }
  glViewport(0, 0, width, height);

  painter_.begin(width, height);
  draw_ui(engine, painter_, textures_, cover);
  if (auto* ads = engine.service<ads::AdOverlay>())
    draw_ad_overlay(painter_, ads->overlay(),
                    eng::Vec2(static_cast<float>(width), static_cast<float>(height)));
  painter_.end();
  const FrameBudget& ui = painter_.budget();
  budget_.add(ui.draws, ui.triangles);
  budget_.programs += ui.programs;
  budget_.textures += ui.textures;
  if (overdraw_every_ > 0 && ++frames_drawn_ % overdraw_every_ == 0 && cover < 0)
    measure_overdraw(engine, sw, sh, clip, outer);
  return stats;
}

void Renderer::measure_overdraw(eng::Engine& engine, int sw, int sh, eng::Vec4 clip, GLint outer) {
  if (!scene_.set_counting(true) || !count_target_.bind(sw, sh)) {
    scene_.set_counting(false);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outer));
    return;
  }
  const FrameBudget drawn = budget_;
  glViewport(0, 0, sw, sh);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDepthMask(GL_TRUE);
  scene_.draw(engine, sw, sh, textures_, clip);
  scene_.set_counting(false);
  std::vector<std::uint8_t> px(static_cast<size_t>(sw) * static_cast<size_t>(sh) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, sw, sh, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // Over the pixels that can be seen; one that nothing covered gets the sky or the clear colour.
  const int x0 = std::max(0, static_cast<int>(clip.x)), y0 = std::max(0, static_cast<int>(clip.y));
  const int x1 = std::min(sw, static_cast<int>(clip.x + clip.z));
  const int y1 = std::min(sh, static_cast<int>(clip.y + clip.w));
  double sum = 0;
  int most = 0;
  long n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const int c = std::max<int>(
          1, px[(static_cast<size_t>(y) * static_cast<size_t>(sw) + static_cast<size_t>(x)) * 4]);
      sum += c;
      most = std::max(most, c);
      ++n;
    }
  budget_ = drawn;
  budget_.overdraw = n > 0 ? static_cast<float>(sum / static_cast<double>(n)) : 0.0f;
  budget_.overdraw_max = most;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outer));
  glClearColor(0.04f, 0.05f, 0.08f, 1.0f);
}

std::vector<std::uint8_t> Renderer::read_pixels(int width, int height) {
  std::vector<std::uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL rows run bottom to top; images top to bottom.
  const size_t stride = static_cast<size_t>(width) * 4;
  std::vector<std::uint8_t> row(stride);
  // Swaps rows from both ends inwards; with 5 rows, 0 and 4 swap, 1 and 3 swap, and row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = px.data() + stride * static_cast<size_t>(y);
    std::uint8_t* b = px.data() + stride * static_cast<size_t>(height - 1 - y);
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
  // The window's alpha channel is not part of the picture.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return px;
}

}  // namespace render
