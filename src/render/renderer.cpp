#include "render/renderer.h"

#include <cstring>

#include "render/ad_overlay.h"
#include "render/ui_pass.h"

namespace render {

bool Renderer::init(std::string* error) {
  if (!scene_.init(error)) return false;
  return painter_.init(error);
}

FrameStats Renderer::draw(eng::Engine& engine, int width, int height) {
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0.04f, 0.05f, 0.08f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  FrameStats stats = scene_.draw(engine, width, height, textures_);

  painter_.begin(width, height);
  draw_ui(engine, painter_, textures_);
  if (auto* ads = engine.service<ads::AdOverlay>())
    draw_ad_overlay(painter_, ads->overlay(),
                    eng::Vec2(static_cast<float>(width), static_cast<float>(height)));
  painter_.end();
  return stats;
}

std::vector<std::uint8_t> Renderer::read_pixels(int width, int height) {
  std::vector<std::uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL rows run bottom to top; images top to bottom.
  const size_t stride = static_cast<size_t>(width) * 4;
  std::vector<std::uint8_t> row(stride);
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
