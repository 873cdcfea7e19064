#include "render/render_target.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "render/gl_targets.h"
#include "render/shader.h"

namespace render {

namespace {

// Two triangles over the whole framebuffer, sampling the target. (A rectangle, not one large
// triangle: software GL copies a screen-aligned textured rectangle by a much cheaper path.)
const char* kStretchVertex = R"(#version 300 es
out vec2 v_uv;
const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1),
                                vec2(0, 1));
void main() {
  vec2 p = corners[gl_VertexID];
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kStretchFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
  o_color = texture(u_tex, v_uv);
}
)";

}  // namespace

RenderTarget::~RenderTarget() {
  release();
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Zeroing the ids makes the next bind() build afresh. The stretch program and vertex array do not
// depend on the size and stay.
void RenderTarget::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

bool RenderTarget::bind(int width, int height) {
  if (fbo_ && width == width_ && height == height_) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
  }
  release();
  // A failed build is remembered, so the shaders are not compiled again every frame; a refused
  // framebuffer, by contrast, is tried again at the next call.
  if (!program_ && !program_failed_) {
    std::string err;
    program_ = build_program(kStretchVertex, kStretchFragment, &err);
    program_failed_ = !program_;
    if (program_) {
      glUseProgram(program_);
      glUniform1i(glGetUniformLocation(program_, "u_tex"), 0);
      glGenVertexArrays(1, &vao_);
    }
  }
  if (!program_) return false;
  glGenFramebuffers(1, &fbo_);
  color_ = make_target_texture(GL_RGBA8, width, height);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  if (!attach_target(fbo_, GL_COLOR_ATTACHMENT0, color_, depth_)) {
    release();
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void RenderTarget::blit_to(GLuint dest, int dest_w, int dest_h, eng::Vec4 part) const {
  // The 3D is done with its depth: a tiled GPU need not write it back to memory. (Said while
  // the target is still bound, before its pass ends at the switch to `dest`.)
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  const GLenum depth = GL_DEPTH_ATTACHMENT;
  glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
  glBindFramebuffer(GL_FRAMEBUFFER, dest);
  glViewport(0, 0, dest_w, dest_h);
  if (part.z >= 0) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(std::floor(part.x)), static_cast<GLint>(std::floor(part.y)),
              static_cast<GLsizei>(std::ceil(part.z)), static_cast<GLsizei>(std::ceil(part.w)));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
}

// The root is there because the scale applies to both sides: 1920x1080 has 1.8 times the budget's
// pixels and gets about 0.745.
float RenderScale::default_for(int width, int height) {
  const double pixels = static_cast<double>(width) * static_cast<double>(height);
  if (pixels <= kPixelBudget) return 1.0f;
  return static_cast<float>(std::sqrt(kPixelBudget / pixels));
}

float RenderScale::scale_for(int width, int height) const {
  if (fixed_ > 0) return std::min(fixed_, 1.0f);
  const float s = std::clamp(default_for(width, height) * factor_, kMin, 1.0f);
  if (level_) return s;
  return s * (dimmed_ ? kBackdrop : kShowroom);
}

void RenderScale::frame_took(double ms, double budget_ms) {
  if (fixed_ > 0 || budget_ms <= 0) return;
  average_ = average_ < 0 ? ms : average_ * 0.9 + ms * 0.1;
  // A second of frames over budget lowers the scale a step; five seconds with a third of the
  // budget to spare raise it a step. Steps change the pixel count by about a fifth.
  busy_ = average_ > budget_ms ? busy_ + 1 : 0;
  calm_ = average_ < budget_ms * 0.66 ? calm_ + 1 : 0;
  if (busy_ >= 60) {
    // A second over budget at the lowest scale: the device is slow for this lighting.
    if (factor_ <= 0.5f && level_) lower_quality_ = true;
    factor_ = std::max(factor_ * kStep, 0.5f);
    busy_ = 0;
    average_ = -1;
  } else if (calm_ >= 300 && factor_ < 1.0f) {
    factor_ = std::min(factor_ / kStep, 1.0f);
    calm_ = 0;
    average_ = -1;
  }
}

}  // namespace render
