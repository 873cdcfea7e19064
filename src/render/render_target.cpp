#include "render/render_target.h"

#include <algorithm>
#include <cmath>

namespace render {

RenderTarget::~RenderTarget() {
  release();
}

void RenderTarget::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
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
  glGenFramebuffers(1, &fbo_);
  glGenRenderbuffers(1, &color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    release();
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void RenderTarget::blit_to(GLuint dest, int dest_w, int dest_h) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dest);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, dest_w, dest_h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, dest);
}

float RenderScale::default_for(int width, int height) {
  const double pixels = static_cast<double>(width) * static_cast<double>(height);
  if (pixels <= kPixelBudget) return 1.0f;
  return static_cast<float>(std::sqrt(kPixelBudget / pixels));
}

float RenderScale::scale_for(int width, int height) const {
  if (fixed_ > 0) return std::min(fixed_, 1.0f);
  return std::clamp(default_for(width, height) * factor_, kMin, 1.0f);
}

void RenderScale::frame_took(double ms, double budget_ms) {
  if (fixed_ > 0 || budget_ms <= 0) return;
  average_ = average_ < 0 ? ms : average_ * 0.9 + ms * 0.1;
  // A second of frames over budget lowers the scale a step; five seconds with a third of the
  // budget to spare raise it a step. Steps change the pixel count by about a fifth.
  busy_ = average_ > budget_ms ? busy_ + 1 : 0;
  calm_ = average_ < budget_ms * 0.66 ? calm_ + 1 : 0;
  if (busy_ >= 60) {
    factor_ = std::max(factor_ * 0.9f, 0.5f);
    busy_ = 0;
    average_ = -1;
  } else if (calm_ >= 300 && factor_ < 1.0f) {
    factor_ = std::min(factor_ / 0.9f, 1.0f);
    calm_ = 0;
    average_ = -1;
  }
}

}  // namespace render
