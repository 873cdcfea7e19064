#include "render/shadow_map.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/gl_targets.h"
#include "render/scene_shaders.h"
#include "render/shader.h"

namespace render {

using eng::Mat4;
using eng::Vec3;

namespace {
// Depth range of the sun's box either side of the focus: the tallest building and its shadow.
constexpr float kDepthReach = 160.0f;
}  // namespace

Mat4 sun_view_proj(Vec3 focus, Vec3 sun_direction, float extent, int size) {
  Vec3 dir = glm::normalize(sun_direction);
  const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  // A view through the origin, then the focus moved to whole texels in it.
  const Mat4 view = glm::lookAt(Vec3(0.0f), dir, up);
  Vec3 f = Vec3(view * eng::Vec4(focus, 1.0f));
  const float texel = extent / static_cast<float>(std::max(size, 1));
  f.x = std::floor(f.x / texel) * texel;
  f.y = std::floor(f.y / texel) * texel;
  const float h = extent * 0.5f;
  // View space looks down -Z: the box spans f.z + reach (near) to f.z - reach (far).
  const Mat4 proj =
      glm::ortho(f.x - h, f.x + h, f.y - h, f.y + h, -f.z - kDepthReach, -f.z + kDepthReach);
  return proj * view;
}

Mat4 to_texture_space(const Mat4& view_proj) {
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  return bias * view_proj;
}

ShadowMap::~ShadowMap() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (depth_) glDeleteTextures(1, &depth_);
  if (program_) glDeleteProgram(program_);
}

bool ShadowMap::init(std::string* error) {
  program_ = build_program(shaders::kDepthVertex.c_str(), shaders::kDepthFragment, error);
  if (!program_) return false;
  u_view_proj_ = glGetUniformLocation(program_, "u_view_proj");
  glGenFramebuffers(1, &fbo_);
  return ensure(1);
}

bool ShadowMap::ensure(int size) {
  if (size == size_ && depth_) return true;
  if (depth_) glDeleteTextures(1, &depth_);
  // 16 bits: 5 mm steps over the map's 320 m of depth, far finer than its texels and normal
  // offset, at half the memory of 24 (stored in 32).
  depth_ = make_target_texture(GL_DEPTH_COMPONENT16, size, size);
  // Linear filtering of a compared depth texture is the driver's 2x2 percentage-closer filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);

  GLint saved = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved);
  const bool ok = attach_target(fbo_, GL_DEPTH_ATTACHMENT, depth_);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));
  size_ = size;
  return ok;
}

void ShadowMap::begin(const Mat4& view_proj) {
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved_fbo_);
  glGetIntegerv(GL_VIEWPORT, saved_viewport_);
  saved_scissor_ = glIsEnabled(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Only the faces turned away from the sun go in: lit faces never shade themselves.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(program_);
  glUniformMatrix4fv(u_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
}

void ShadowMap::end() {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved_fbo_));
  glViewport(saved_viewport_[0], saved_viewport_[1], saved_viewport_[2], saved_viewport_[3]);
  if (saved_scissor_) glEnable(GL_SCISSOR_TEST);
}

}  // namespace render
