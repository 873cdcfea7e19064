// The whole picture of a frame: the 3D scene of every camera, then the UI, then the ads network's
// overlay on top. Needs a current GLES 3.0 context for its whole life.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "render/painter.h"
#include "render/scene_pass.h"
#include "render/texture_cache.h"

namespace render {

class Renderer {
 public:
  explicit Renderer(std::string assets_dir) : painter_(std::move(assets_dir)) {}

  // False (and *error) when the shaders cannot be built. A missing font only disables text
  // (see text_error()).
  bool init(std::string* error);
  const std::string& text_error() const { return painter_.text_error(); }

  // Draws into the bound framebuffer, width x height pixels.
  FrameStats draw(eng::Engine& engine, int width, int height);
  // The bound framebuffer's pixels, RGBA rows top to bottom.
  static std::vector<std::uint8_t> read_pixels(int width, int height);

  Painter& painter() { return painter_; }

 private:
  TextureCache textures_;
  ScenePass scene_;
  Painter painter_;
};

}  // namespace render
