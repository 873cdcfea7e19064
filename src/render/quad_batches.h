// The UI's quads of one frame, gathered into as few draws as keep the picture: a quad joins the
// latest batch of its program and texture when it overlaps no quad queued after that batch. Quads
// that share no pixel may be drawn in either order (blending makes order matter only where they
// overlap), so the frame comes out as if each quad were drawn alone, in the order given.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine.h"

namespace render {

// One corner of a quad: the corner (0 or 1 on each axis) and the quad's own figures, the same at
// all six vertices.
struct QuadVertex {
  float corner[2];
  float rect[4];  // x, y, w, h in pixels
  float color[4];
  float outline[4];
  float params[3];  // corner radius, outline width, textured (0 or 1)
};

struct Quad {
  eng::Rect rect;
  eng::Vec4 color{1.0f};
  eng::Vec4 outline{0.0f};
  float radius = 0, outline_width = 0;
  bool textured = false;
};

class QuadBatches {
 public:
  struct Batch {
    int program = 0;
    unsigned texture = 0;
    std::vector<eng::Rect> rects;
    std::vector<QuadVertex> vertices;  // six a quad, two triangles
  };

  void clear() { used_ = 0; }
  void add(int program, unsigned texture, const Quad& q);
  // Batches in the order they are drawn; [0, size()).
  size_t size() const { return used_; }
  const Batch& operator[](size_t i) const { return batches_[i]; }
  size_t quads() const;

 private:
  Batch& fresh(int program, unsigned texture);
  std::vector<Batch> batches_;  // kept between frames for their storage
  size_t used_ = 0;
};

}  // namespace render
