// What the off-screen target and the shadow map share: a one-level texture to draw into, and
// a framebuffer with it attached, checked complete.
#pragma once

#include "render/gl.h"

namespace render {

// A width x height texture of `internal_format` (GL_RGBA8, GL_DEPTH_COMPONENT24), one level,
// linear filtering, clamped edges; left bound to GL_TEXTURE_2D.
GLuint make_target_texture(GLenum internal_format, int width, int height);

// Binds `fbo` and attaches `texture` at `attachment`, and `depth` (a renderbuffer, 0 for none) as
// its depth; a framebuffer with only a depth texture draws no colour. True when complete;
// `fbo` stays bound.
bool attach_target(GLuint fbo, GLenum attachment, GLuint texture, GLuint depth = 0);

}  // namespace render
