/*
 * Queues the boxes and texts of a frame as quads and sends them to GL in one upload when the frame
 * ends. A text becomes a textured box, so both take the same path through box() into quads_ and on
 * to flush(). After a successful init(), each frame runs begin(), then the drawing calls, then
 * end(). begin() sets the screen size and GL state that the later steps rely on and empties the
 * queue and the counters.
 */
#include "render/painter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "render/shader.h"

namespace render {

namespace {

// A quad's figures ride in its vertices (flat: the same at all six), so that the quads of one
// program and texture go out in one draw.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_rect;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_outline;
layout(location = 4) in vec3 a_params;
uniform vec2 u_screen;
out vec2 v_local;
out vec2 v_uv;
flat out vec4 v_rect;
flat out vec4 v_color;
flat out vec4 v_outline;
flat out vec3 v_params;
void main() {
  vec2 px = a_rect.xy + a_corner * a_rect.zw;
  v_local = a_corner * a_rect.zw;
  v_uv = a_corner;
  v_rect = a_rect;
  v_color = a_color;
  v_outline = a_outline;
  v_params = a_params;
  gl_Position = vec4(px.x / u_screen.x * 2.0 - 1.0, 1.0 - px.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// It has no version line because build() puts one in front. d is the signed distance to the
// rounded edge in pixels, negative inside, and cover fades over the one pixel around it. With an
// outline 2 wide, d = -1 gives inner 0 (outline colour) and d = -3 gives inner 1 (fill).
const char* kFragment = R"(
precision highp float;
in vec2 v_local;
in vec2 v_uv;
flat in vec4 v_rect;
flat in vec4 v_color;
flat in vec4 v_outline;
flat in vec3 v_params;  // corner radius, outline width, textured
uniform sampler2D u_tex;
out vec4 o_color;
float rounded_box(vec2 p, vec2 half_size, float r) {
  vec2 q = abs(p) - half_size + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  vec4 fill = v_color;
  if (v_params.z > 0.5) fill *= texture(u_tex, v_uv);
#ifdef ROUNDED
  vec2 size = v_rect.zw;
  float d = rounded_box(v_local - size * 0.5, size * 0.5, v_params.x);
  float cover = clamp(0.5 - d, 0.0, 1.0);
  if (v_outline.a > 0.0 && v_params.y > 0.0) {
    float inner = clamp(0.5 - (d + v_params.y), 0.0, 1.0);
    fill = mix(v_outline, fill, inner);
  }
  fill.a *= cover;
#endif
  o_color = fill;
}
)";

}  // namespace

// Needs the GL context still current. Names still 0 are skipped, so a Painter whose init() failed
// halfway can be destroyed.
Painter::~Painter() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  for (const Program* p : {&rounded_, &plain_})
    if (p->id) glDeleteProgram(p->id);
}

bool Painter::build(Program& p, bool rounded, std::string* error) {
  const std::string head =
      std::string("#version 300 es\n") + (rounded ? "#define ROUNDED 1\n" : "");
  // GLSL wants the version directive first, so the define goes between it and the shared body.
  p.id = build_program(kVertex, (head + kFragment).c_str(), error);
  if (!p.id) return false;
  auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
  p.screen = loc("u_screen");
  p.tex = loc("u_tex");
  return true;
}

void Painter::use(const Program& p) {
  if (bound_ == &p) return;
  bound_ = &p;
  ++budget_.programs;
  glUseProgram(p.id);
  // Uniforms belong to the program, so the size is set again at each switch; begin() forgets the
  // bound program, which lets a new size reach both.
  glUniform2f(p.screen, static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(p.tex, 0);
}

bool Painter::init(std::string* error) {
  if (!build(rounded_, true, error) || !build(plain_, false, error)) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  // glVertexAttribPointer records the buffer bound at the time of the call, so vbo_ must be bound
  // before the attributes are described.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(QuadVertex);
  auto attrib = [&](GLuint loc, GLint n, size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
  };
  attrib(0, 2, offsetof(QuadVertex, corner));
  attrib(1, 4, offsetof(QuadVertex, rect));
  attrib(2, 4, offsetof(QuadVertex, color));
  attrib(3, 4, offsetof(QuadVertex, outline));
  attrib(4, 3, offsetof(QuadVertex, params));
  glBindVertexArray(0);
  texts_.init(&text_error_);  // without a font, boxes still draw
  return true;
}

void Painter::begin(int width, int height) {
  width_ = width;
  height_ = height;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that a half-transparent box over an opaque pixel leaves alpha 1,
  // where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Other passes may have changed the GL program since the last frame.
  bound_ = nullptr;
  budget_ = {};
  quads_.clear();
}

void Painter::box(const Box2D& b) {
  if (b.rect.w <= 0 || b.rect.h <= 0) return;
  if (b.color.a <= 0 && (b.outline.a <= 0 || b.outline_width <= 0)) return;
  // A 100x20 box asking for radius 50 gets 10. The size check above keeps the upper bound
  // positive, as std::clamp needs.
  const float r = std::clamp(b.radius, 0.0f, std::min(b.rect.w, b.rect.h) * 0.5f);
  const bool outlined = b.outline.a > 0 && b.outline_width > 0;
  const Program& p = r > 0 || outlined ? rounded_ : plain_;
  Quad q;
  q.rect = b.rect;
  q.color = b.color;
  if (&p == &rounded_) {
    q.outline = b.outline;
    q.radius = r;
    q.outline_width = b.outline_width;
  }
  q.textured = b.texture != 0;
  // The key 1 means rounded_ and 0 plain_; flush() maps it back.
  quads_.add(&p == &rounded_ ? 1 : 0, b.texture, q);
}

void Painter::text(const eng::Rect& rect, const std::string& s, float px, bool bold,
                   eng::Vec4 color, eng::TextAlign align) {
  if (s.empty() || color.a <= 0) return;
  const int size = static_cast<int>(std::lround(px));
  // 0 asks for a single line: a 260 pixel line in a rect 200 wide wraps at 200, one of 150 does
  // not wrap.
  const int wrap = texts_.line_width(s, size, bold) > rect.w ? static_cast<int>(rect.w) : 0;
  const TextImage* img = texts_.get(s, size, bold, wrap, align);
  if (!img) return;
  const float w = static_cast<float>(img->width), h = static_cast<float>(img->height);
  float x = rect.x + (rect.w - w) * 0.5f;
  if (align == eng::TextAlign::Left) x = rect.x;
  if (align == eng::TextAlign::Right) x = rect.x + rect.w - w;
  const float y = rect.y + (rect.h - h) * 0.5f;
  Box2D b;
  // Aligned by the image's width and height but drawn at the texture's size, so that texels map
  // one to one; any extra texels lie to the right and below. Rounding keeps them on whole pixels:
  // 39.5 becomes 40.
  b.rect = {std::round(x), std::round(y), static_cast<float>(img->tex_width),
            static_cast<float>(img->tex_height)};
  b.color = color;
  b.texture = img->texture;
  box(b);
}

// The frame's quads in one buffer, then one draw a batch.
void Painter::flush() {
  staged_.clear();
  for (size_t i = 0; i < quads_.size(); ++i) {
    const auto& v = quads_[i].vertices;
    staged_.insert(staged_.end(), v.begin(), v.end());
  }
  if (staged_.empty()) return;
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A new store each frame: the driver need not wait for last frame's draws to finish with it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staged_.size() * sizeof(QuadVertex)),
               staged_.data(), GL_STREAM_DRAW);
  // Batches lie in staged_ in the order they are drawn, so first is a running sum: batches of 12
  // and 6 vertices start at 0 and 12.
  GLint first = 0;
  for (size_t i = 0; i < quads_.size(); ++i) {
    const QuadBatches::Batch& b = quads_[i];
    use(b.program == 1 ? rounded_ : plain_);
    // Untextured boxes sample nothing, but the texture left bound would still pick the driver's
    // shader variant (compiled on first use): a new one for every kind of texture the scene
    // before happened to leave there.
    glBindTexture(GL_TEXTURE_2D, b.texture);
    ++budget_.textures;
    const auto n = static_cast<GLint>(b.vertices.size());
    budget_.add(1, n / 3);
    glDrawArrays(GL_TRIANGLES, first, n);
    first += n;
  }
  quads_.clear();
}

void Painter::end() {
  // Must run while blending is still on, and before the text cache ends its frame, because the
  // queue holds texture names that text() took from it.
  flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  texts_.end_frame();
}

}  // namespace render
