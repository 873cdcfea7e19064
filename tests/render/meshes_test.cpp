#include "render/meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <tuple>

namespace {

using eng::MeshKind;
using eng::Vec3;

constexpr float kPi = 3.14159265358979f;

Vec3 pos(const render::Vertex& v) {
  return {v.px, v.py, v.pz};
}

struct Shape {
  MeshKind kind;
  const char* name;
  bool closed;
  float volume_min, volume_max;  // of the low-poly solid
};

// Volumes: a 14-gon of radius 0.5 has area 14/2 * 0.25 * sin(2 pi / 14) = 0.7594.
const Shape kShapes[] = {
    {MeshKind::Box, "box", true, 0.999f, 1.001f},
    {MeshKind::Plane, "plane", false, 0, 0},
    {MeshKind::Cylinder, "cylinder", true, 0.759f, 0.760f},
    {MeshKind::Cone, "cone", true, 0.2530f, 0.2533f},
    {MeshKind::Sphere, "sphere", true, 0.42f, kPi / 6},
    {MeshKind::Capsule, "capsule", true, 0.55f, 0.70f},
    {MeshKind::Wedge, "wedge", true, 0.499f, 0.501f},
};

void PrintTo(const Shape& s, std::ostream* os) {
  *os << s.name;
}

class MeshShape : public ::testing::TestWithParam<Shape> {};
class MeshSolid : public ::testing::TestWithParam<Shape> {};

TEST_P(MeshShape, TrianglesFaceOutwardWithTheirOwnNormalsInsideTheUnitBox) {
  const Shape s = GetParam();
  const auto mesh = render::build_mesh(s.kind);
  ASSERT_FALSE(mesh.empty());
  ASSERT_EQ(mesh.size() % 3, 0u);
  const Vec3 inside = render::interior_point(s.kind);
  Vec3 lo(1e9f), hi(-1e9f);
  for (size_t i = 0; i < mesh.size(); i += 3) {
    const Vec3 a = pos(mesh[i]), b = pos(mesh[i + 1]), c = pos(mesh[i + 2]);
    const Vec3 n(mesh[i].nx, mesh[i].ny, mesh[i].nz);
    EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << s.name << " triangle " << i / 3;
    // Flat shading: the three vertices share the face normal, which matches the winding.
    for (int k = 1; k < 3; ++k) EXPECT_EQ(Vec3(mesh[i + k].nx, mesh[i + k].ny, mesh[i + k].nz), n);
    EXPECT_GT(glm::dot(glm::normalize(glm::cross(b - a, c - a)), n), 0.999f) << s.name;
    EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - inside), 0.0f) << s.name << " faces inwards";
    for (const Vec3& p : {a, b, c}) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  const float eps = 1e-5f;
  EXPECT_GE(lo.x, -0.5f - eps);
  EXPECT_GE(lo.y, -0.5f - eps);
  EXPECT_GE(lo.z, -0.5f - eps);
  EXPECT_LE(hi.x, 0.5f + eps);
  EXPECT_LE(hi.y, 0.5f + eps);
  EXPECT_LE(hi.z, 0.5f + eps);
  // Unit sized: it reaches the box's faces across X and (solids) along Y.
  EXPECT_NEAR(hi.x - lo.x, 1.0f, 1e-4f) << s.name;
  if (s.closed) {
    EXPECT_NEAR(hi.y - lo.y, 1.0f, 1e-4f) << s.name;
  }
}

TEST_P(MeshSolid, IsWatertightWithTheExpectedVolume) {
  const Shape s = GetParam();
  const auto mesh = render::build_mesh(s.kind);
  // Every directed edge must meet its reverse exactly once: closed and consistently wound.
  auto key = [](Vec3 p) {
    return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f),
                           std::lround(p.z * 1e4f));
  };
  using K = decltype(key(Vec3()));
  std::map<std::pair<K, K>, int> edges;
  double volume = 0;
  for (size_t i = 0; i < mesh.size(); i += 3) {
    const Vec3 p[3] = {pos(mesh[i]), pos(mesh[i + 1]), pos(mesh[i + 2])};
    for (int e = 0; e < 3; ++e) ++edges[{key(p[e]), key(p[(e + 1) % 3])}];
    volume += glm::dot(p[0], glm::cross(p[1], p[2])) / 6.0;
  }
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1) << s.name << ": an edge used twice in one direction";
    auto rev = edges.find({edge.second, edge.first});
    EXPECT_TRUE(rev != edges.end()) << s.name << ": open edge";
  }
  EXPECT_GE(volume, s.volume_min) << s.name;
  EXPECT_LE(volume, s.volume_max) << s.name;
}

auto shape_name = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(AllKinds, MeshShape, ::testing::ValuesIn(kShapes), shape_name);
// Every kind but the plane (an open surface) is a closed solid.
INSTANTIATE_TEST_SUITE_P(Solids, MeshSolid,
                         ::testing::Values(kShapes[0], kShapes[2], kShapes[3], kShapes[4],
                                           kShapes[5], kShapes[6]),
                         shape_name);

TEST(RenderMeshes, PlaneLiesAtZeroFacingUp) {
  for (const auto& v : render::build_mesh(MeshKind::Plane)) {
    EXPECT_FLOAT_EQ(v.py, 0.0f);
    EXPECT_FLOAT_EQ(v.ny, 1.0f);
  }
}

TEST(RenderMeshes, WedgeClimbsTowardsForward) {
  // Highest at the -Z end, down to the floor at +Z.
  float top_front = -1, top_back = -1;
  for (const auto& v : render::build_mesh(MeshKind::Wedge)) {
    if (v.pz < -0.49f) top_front = std::max(top_front, v.py);
    if (v.pz > 0.49f) top_back = std::max(top_back, v.py);
  }
  EXPECT_FLOAT_EQ(top_front, 0.5f);
  EXPECT_FLOAT_EQ(top_back, -0.5f);
}

TEST(RenderMeshes, BoxSideTexturesAreUpright) {
  // On a side face the top edge maps to texture row 0 (the top of an image).
  for (const auto& v : render::build_mesh(MeshKind::Box)) {
    if (std::abs(v.ny) > 0.5f) continue;
    EXPECT_FLOAT_EQ(v.v, v.py > 0 ? 0.0f : 1.0f);
  }
}

}  // namespace
