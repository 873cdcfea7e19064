// 2D drawing in screen pixels (origin top-left): rounded rectangles with outlines, textured
// quads and text. The UI pass and the ads overlay both draw through it.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "render/frame_budget.h"
#include "render/gl.h"
#include "render/quad_batches.h"
#include "render/text_cache.h"

namespace render {

struct Box2D {
  eng::Rect rect;
  eng::Vec4 color{1.0f};
  float radius = 0;  // pixels
  eng::Vec4 outline{0.0f};
  float outline_width = 0;  // pixels, drawn inside the rect
  GLuint texture = 0;       // multiplied with color
};

class Painter {
 public:
  explicit Painter(std::string assets_dir) : texts_(std::move(assets_dir)) {}
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  bool init(std::string* error);
  // The text error (fonts) does not fail init: boxes still draw.
  const std::string& text_error() const { return text_error_; }

  void begin(int width, int height);
  // Queued: the boxes and texts of a frame are drawn at end(), in as few draws as keep the
  // picture they make drawn one by one in the order given.
  void box(const Box2D& b);
  // Text inside rect: aligned horizontally, centred vertically, wrapped to the rect's width when
  // one line does not fit.
  void text(const eng::Rect& rect, const std::string& s, float px, bool bold, eng::Vec4 color,
            eng::TextAlign align);
  // Draws what was queued.
  void end();
  TextCache& texts() { return texts_; }
  // Draws, program switches and texture binds of the frame drawn by the last end().
  const FrameBudget& budget() const { return budget_; }
  const TextCache& texts() const { return texts_; }

 private:
  TextCache texts_;
  std::string text_error_;
  // Two variants of the box program: with the rounded-corner and outline distance function, and
  // plain (square boxes, text), which is most of the UI's pixels and much cheaper on software GL.
  struct Program {
    GLuint id = 0;
    GLint screen = -1, tex = -1;
  };
  bool build(Program& p, bool rounded, std::string* error);
  void use(const Program& p);
  Program rounded_, plain_;
  const Program* bound_ = nullptr;
  void flush();
  FrameBudget budget_;
  // Boxes and texts are queued and drawn at end(), as few draws as keep the picture.
  QuadBatches quads_;
  std::vector<QuadVertex> staged_;
  GLuint vao_ = 0, vbo_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace render
