#include "render/quad_batches.h"

namespace render {

namespace {

// Pixels are shaded where their centres fall inside a triangle, and an edge shared by two quads
// gives its pixels to one of them: rects that only touch share no pixel.
bool overlap(const eng::Rect& a, const eng::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool overlaps_any(const QuadBatches::Batch& b, const eng::Rect& r) {
  for (const eng::Rect& o : b.rects)
    if (overlap(o, r)) return true;
  return false;
}

}  // namespace

QuadBatches::Batch& QuadBatches::fresh(int program, unsigned texture) {
  if (used_ == batches_.size()) batches_.emplace_back();
  Batch& b = batches_[used_++];
  b.program = program;
  b.texture = texture;
  b.rects.clear();
  b.vertices.clear();
  return b;
}

void QuadBatches::add(int program, unsigned texture, const Quad& q) {
  Batch* into = nullptr;
  for (size_t i = used_; i-- > 0;) {
    Batch& b = batches_[i];
    if (b.program == program && b.texture == texture) {
      into = &b;
      break;
    }
    if (overlaps_any(b, q.rect)) break;  // it must be drawn over this batch
  }
  if (!into) into = &fresh(program, texture);
  into->rects.push_back(q.rect);
  static const float kCorners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
  for (const auto& c : kCorners)
    into->vertices.push_back({{c[0], c[1]},
                              {q.rect.x, q.rect.y, q.rect.w, q.rect.h},
                              {q.color.r, q.color.g, q.color.b, q.color.a},
                              {q.outline.r, q.outline.g, q.outline.b, q.outline.a},
                              {q.radius, q.outline_width, q.textured ? 1.0f : 0.0f}});
}

size_t QuadBatches::quads() const {
  size_t n = 0;
  for (size_t i = 0; i < used_; ++i) n += batches_[i].rects.size();
  return n;
}

}  // namespace render
