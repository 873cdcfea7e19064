// How the UI's quads are gathered into draws: one draw a run of the same program and texture,
// and a quad drawn earlier than its turn only past quads it shares no pixel with.
#include "render/quad_batches.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Add {
  int program;
  unsigned texture;
  eng::Rect rect;
};

// The batches as (program, texture, quad count).
std::vector<std::vector<int>> gather(const std::vector<Add>& adds) {
  render::QuadBatches q;
  for (const Add& a : adds) {
    render::Quad quad;
    quad.rect = a.rect;
    q.add(a.program, a.texture, quad);
  }
  std::vector<std::vector<int>> out;
  for (size_t i = 0; i < q.size(); ++i)
    out.push_back(
        {q[i].program, static_cast<int>(q[i].texture), static_cast<int>(q[i].rects.size())});
  return out;
}

TEST(QuadBatches, JoinsQuadsOnlyPastWhatTheyDoNotOverlap) {
  using B = std::vector<std::vector<int>>;
  const eng::Rect left{0, 0, 100, 50}, right{200, 0, 100, 50}, in_left{10, 10, 40, 20},
      in_right{210, 10, 40, 20}, touching{100, 0, 100, 50}, across{50, 0, 200, 50};
  struct Case {
    const char* what;
    std::vector<Add> adds;
    B batches;
  } cases[] = {
      {"a run of one state is one draw", {{1, 0, left}, {1, 0, right}}, {{1, 0, 2}}},
      {"buttons with their labels: boxes in one draw, then the labels",
       {{1, 0, left}, {0, 7, in_left}, {1, 0, right}, {0, 8, in_right}},
       {{1, 0, 2}, {0, 7, 1}, {0, 8, 1}}},
      {"a box over a label stays over it",
       {{1, 0, left}, {0, 7, in_left}, {1, 0, in_left}},
       {{1, 0, 1}, {0, 7, 1}, {1, 0, 1}}},
      {"rects that only touch share no pixel",
       {{1, 0, left}, {0, 0, touching}, {1, 0, right}},
       {{1, 0, 2}, {0, 0, 1}}},
      {"a quad across two batches keeps its place",
       {{1, 0, left}, {0, 7, right}, {1, 0, across}},
       {{1, 0, 1}, {0, 7, 1}, {1, 0, 1}}},
      {"the same program with another texture is another draw",
       {{0, 7, left}, {0, 8, right}},
       {{0, 7, 1}, {0, 8, 1}}},
      {"it joins the latest batch it can reach",
       {{1, 0, left}, {0, 7, in_left}, {1, 0, in_left}, {1, 0, right}},
       {{1, 0, 1}, {0, 7, 1}, {1, 0, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(gather(c.adds), c.batches) << c.what;
}

TEST(QuadBatches, EachQuadIsTwoTrianglesCarryingItsOwnFigures) {
  render::QuadBatches q;
  render::Quad a;
  a.rect = {1, 2, 3, 4};
  a.color = {0.5f, 0.25f, 1, 1};
  a.radius = 6;
  a.textured = true;
  q.add(1, 0, a);
  q.add(1, 0, render::Quad{});
  ASSERT_EQ(q.size(), 1u);
  const auto& v = q[0].vertices;
  ASSERT_EQ(v.size(), 12u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(v[i].rect[2], 3.0f);
    EXPECT_EQ(v[i].color[1], 0.25f);
    EXPECT_EQ(v[i].params[0], 6.0f);
    EXPECT_EQ(v[i].params[2], 1.0f);
    EXPECT_EQ(v[i + 6].params[2], 0.0f);
  }
  q.clear();
  EXPECT_EQ(q.size(), 0u);
  EXPECT_EQ(q.quads(), 0u);
}

}  // namespace
