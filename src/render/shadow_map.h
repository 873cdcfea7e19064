// The sun's shadow map: one square of the world around the main camera's view, drawn from the
// sun into a depth texture that the mesh shader compares against (2x2 hardware filtering, four
// taps: a soft edge). Owns its GL objects; needs a current context for its whole life.
#pragma once

#include <cstddef>
#include <string>

#include "platform/engine.h"
#include "render/gl.h"

namespace render {

// The sun's orthographic view-projection for a square of `extent` metres a side around
// `focus`, for a map of `size` texels. The square is snapped to whole texels in the sun's view,
// so the shadows do not crawl as the camera moves.
eng::Mat4 sun_view_proj(eng::Vec3 focus, eng::Vec3 sun_direction, float extent, int size);

// From clip space [-1, 1] to texture space [0, 1].
eng::Mat4 to_texture_space(const eng::Mat4& view_proj);

class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  bool init(std::string* error);
  // (Re)makes the depth texture for `size` texels a side. False when the driver refuses it.
  bool ensure(int size);
  // Binds the map's framebuffer and program and clears the depth. end() gives the caller's
  // framebuffer and viewport back.
  void begin(const eng::Mat4& view_proj);
  void end();

  GLuint texture() const { return depth_; }
  int size() const { return size_; }
  // Its 16-bit depth texels.
  size_t bytes() const {
    return depth_ ? static_cast<size_t>(size_) * static_cast<size_t>(size_) * 2 : 0;
  }

 private:
  GLuint program_ = 0, fbo_ = 0, depth_ = 0;
  GLint u_view_proj_ = -1;
  int size_ = 0;
  GLint saved_fbo_ = 0;
  GLint saved_viewport_[4] = {0, 0, 0, 0};
  GLboolean saved_scissor_ = GL_FALSE;
};

}  // namespace render
