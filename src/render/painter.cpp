#include "render/painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "render/shader.h"

namespace render {

namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
uniform vec2 u_screen;
uniform vec4 u_rect;
out vec2 v_local;
out vec2 v_uv;
void main() {
  vec2 px = u_rect.xy + a_corner * u_rect.zw;
  v_local = a_corner * u_rect.zw;
  v_uv = a_corner;
  gl_Position = vec4(px.x / u_screen.x * 2.0 - 1.0, 1.0 - px.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
precision highp float;
in vec2 v_local;
in vec2 v_uv;
uniform vec4 u_rect;
uniform vec4 u_color;
uniform vec4 u_outline;
uniform float u_radius;
uniform float u_outline_w;
uniform int u_textured;
uniform sampler2D u_tex;
out vec4 o_color;
float rounded_box(vec2 p, vec2 half_size, float r) {
  vec2 q = abs(p) - half_size + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  vec4 fill = u_color;
  if (u_textured == 1) fill *= texture(u_tex, v_uv);
#ifdef ROUNDED
  vec2 size = u_rect.zw;
  float d = rounded_box(v_local - size * 0.5, size * 0.5, u_radius);
  float cover = clamp(0.5 - d, 0.0, 1.0);
  if (u_outline.a > 0.0 && u_outline_w > 0.0) {
    float inner = clamp(0.5 - (d + u_outline_w), 0.0, 1.0);
    fill = mix(u_outline, fill, inner);
  }
  fill.a *= cover;
#endif
  o_color = fill;
}
)";

}  // namespace

Painter::~Painter() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  for (const Program* p : {&rounded_, &plain_})
    if (p->id) glDeleteProgram(p->id);
}

bool Painter::build(Program& p, bool rounded, std::string* error) {
  const std::string head =
      std::string("#version 300 es\n") + (rounded ? "#define ROUNDED 1\n" : "");
  p.id = build_program(kVertex, (head + kFragment).c_str(), error);
  if (!p.id) return false;
  auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
  p.screen = loc("u_screen");
  p.rect = loc("u_rect");
  p.color = loc("u_color");
  p.outline = loc("u_outline");
  p.radius = loc("u_radius");
  p.outline_w = loc("u_outline_w");
  p.textured = loc("u_textured");
  p.tex = loc("u_tex");
  return true;
}

void Painter::use(const Program& p) {
  if (bound_ == &p) return;
  bound_ = &p;
  ++budget_.programs;
  glUseProgram(p.id);
  glUniform2f(p.screen, static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(p.tex, 0);
}

bool Painter::init(std::string* error) {
  if (!build(rounded_, true, error) || !build(plain_, false, error)) return false;
  const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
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
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  bound_ = nullptr;
  budget_ = {};
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
}

void Painter::box(const Box2D& b) {
  if (b.rect.w <= 0 || b.rect.h <= 0) return;
  if (b.color.a <= 0 && (b.outline.a <= 0 || b.outline_width <= 0)) return;
  const float r = std::clamp(b.radius, 0.0f, std::min(b.rect.w, b.rect.h) * 0.5f);
  const bool outlined = b.outline.a > 0 && b.outline_width > 0;
  const Program& p = r > 0 || outlined ? rounded_ : plain_;
  use(p);
  glUniform4f(p.rect, b.rect.x, b.rect.y, b.rect.w, b.rect.h);
  glUniform4f(p.color, b.color.r, b.color.g, b.color.b, b.color.a);
  if (&p == &rounded_) {
    glUniform4f(p.outline, b.outline.r, b.outline.g, b.outline.b, b.outline.a);
    glUniform1f(p.radius, r);
    glUniform1f(p.outline_w, b.outline_width);
  }
  glUniform1i(p.textured, b.texture ? 1 : 0);
  // Untextured boxes sample nothing, but the texture left bound would still pick the driver's
  // shader variant (compiled on first use): a new one for every kind of texture the scene before
  // happened to leave there.
  glBindTexture(GL_TEXTURE_2D, b.texture);
  ++budget_.textures;
  budget_.add(1, 2);
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

void Painter::text(const eng::Rect& rect, const std::string& s, float px, bool bold,
                   eng::Vec4 color, eng::TextAlign align) {
  if (s.empty() || color.a <= 0) return;
  const int size = static_cast<int>(std::lround(px));
  const int wrap = texts_.line_width(s, size, bold) > rect.w ? static_cast<int>(rect.w) : 0;
  const TextImage* img = texts_.get(s, size, bold, wrap, align);
  if (!img) return;
  const float w = static_cast<float>(img->width), h = static_cast<float>(img->height);
  float x = rect.x + (rect.w - w) * 0.5f;
  if (align == eng::TextAlign::Left) x = rect.x;
  if (align == eng::TextAlign::Right) x = rect.x + rect.w - w;
  const float y = rect.y + (rect.h - h) * 0.5f;
  Box2D b;
  b.rect = {std::round(x), std::round(y), static_cast<float>(img->tex_width),
            static_cast<float>(img->tex_height)};
  b.color = color;
  b.texture = img->texture;
  box(b);
}

void Painter::end() {
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  texts_.end_frame();
}

}  // namespace render
