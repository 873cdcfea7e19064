#include "render/meshes.h"

#include <cmath>
#include <utility>

namespace render {

using eng::MeshKind;
using eng::Vec2;
using eng::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kRoundSides = 14;  // low-poly, but round enough for wheels

struct Builder {
  Vec3 inside;
  std::vector<Vertex> out;

  // Adds a triangle with its face normal; the winding is turned so that the face looks away from
  // the interior point (every shape here is convex).
  void tri(Vec3 a, Vec3 b, Vec3 c, Vec2 ta, Vec2 tb, Vec2 tc) {
    // A pole of a lathe repeats a vertex exactly. Compared exactly, not by area: with fused
    // multiply-adds (arm64, x86-64-v3) the cross product of such a triangle need not be zero.
    if (a == b || b == c || a == c) return;
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (!(len > 0.0f)) return;
    n /= len;
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) {
      std::swap(b, c);
      std::swap(tb, tc);
      n = -n;
    }
    for (auto [p, t] : {std::pair{a, ta}, std::pair{b, tb}, std::pair{c, tc}})
      out.push_back({p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
  }
  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ta, Vec2 tb, Vec2 tc, Vec2 td) {
    tri(a, b, c, ta, tb, tc);
    tri(a, c, d, ta, tc, td);
  }
};

// One face of the unit box: n outward, v the face's "up" (texture rows run along it).
void box_face(Builder& b, Vec3 n, Vec3 v) {
  const Vec3 u = glm::cross(v, n);
  const Vec3 c = n * 0.5f;
  const Vec3 p00 = c - u * 0.5f - v * 0.5f, p10 = c + u * 0.5f - v * 0.5f;
  const Vec3 p11 = c + u * 0.5f + v * 0.5f, p01 = c - u * 0.5f + v * 0.5f;
  // Texture row 0 is the top of an image, so v = 0 at the face's top edge.
  b.quad(p00, p10, p11, p01, {0, 1}, {1, 1}, {1, 0}, {0, 0});
}

// A surface of revolution about Y from a bottom-to-top profile of (y, radius) rings; flat caps
// close rings of non-zero radius at either end.
void lathe(Builder& b, const std::vector<Vec2>& profile, int sides) {
  auto ring_point = [](Vec2 ring, float angle) {
    return Vec3(ring.y * std::cos(angle), ring.x, -ring.y * std::sin(angle));
  };
  const int rings = static_cast<int>(profile.size());
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
    const float u0 = static_cast<float>(i) / static_cast<float>(sides);
    const float u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
    for (int r = 0; r + 1 < rings; ++r) {
      const float v0 = 1.0f - static_cast<float>(r) / static_cast<float>(rings - 1);
      const float v1 = 1.0f - static_cast<float>(r + 1) / static_cast<float>(rings - 1);
      const Vec3 p00 = ring_point(profile[r], a0), p10 = ring_point(profile[r], a1);
      const Vec3 p01 = ring_point(profile[r + 1], a0), p11 = ring_point(profile[r + 1], a1);
      b.tri(p00, p10, p11, {u0, v0}, {u1, v0}, {u1, v1});
      b.tri(p00, p11, p01, {u0, v0}, {u1, v1}, {u0, v1});
    }
    for (int end : {0, rings - 1}) {
      const Vec2 ring = profile[end];
      if (ring.y <= 0) continue;
      const Vec3 centre(0, ring.x, 0);
      const Vec3 p0 = ring_point(ring, a0), p1 = ring_point(ring, a1);
      b.tri(centre, p0, p1, {0.5f, 0.5f}, {0.5f + 0.5f * std::cos(a0), 0.5f - 0.5f * std::sin(a0)},
            {0.5f + 0.5f * std::cos(a1), 0.5f - 0.5f * std::sin(a1)});
    }
  }
}

// Rings of a squashed sphere: `lat_steps` per hemisphere, the upper and lower caps offset by
// +-half_gap along Y (a capsule; 0 gives a sphere) and `cap_height` tall.
std::vector<Vec2> rounded_profile(int lat_steps, float half_gap, float cap_height) {
  std::vector<Vec2> p;
  for (int i = -lat_steps; i <= lat_steps; ++i) {
    const float lat = (kPi / 2) * static_cast<float>(i) / static_cast<float>(lat_steps);
    const float offset = i < 0 ? -half_gap : (i > 0 ? half_gap : 0.0f);
    if (i == 0 && half_gap > 0) {
      p.push_back({-half_gap, 0.5f});
      p.push_back({half_gap, 0.5f});
      continue;
    }
    const float r = 0.5f * std::cos(lat);
    p.push_back({offset + cap_height * std::sin(lat), r < 1e-5f ? 0.0f : r});
  }
  return p;
}

}  // namespace

Vec3 interior_point(MeshKind kind) {
  switch (kind) {
    case MeshKind::Plane:
      return {0, -1, 0};  // the single face looks up, away from below
    case MeshKind::Wedge:
      return {0, -0.25f, -0.1f};
    case MeshKind::Cone:
      return {0, -0.25f, 0};
    default:
      return {0, 0, 0};
  }
}

std::vector<Vertex> build_mesh(MeshKind kind) {
  Builder b{interior_point(kind), {}};
  switch (kind) {
    case MeshKind::Box:
      box_face(b, {1, 0, 0}, {0, 1, 0});
      box_face(b, {-1, 0, 0}, {0, 1, 0});
      box_face(b, {0, 0, 1}, {0, 1, 0});
      box_face(b, {0, 0, -1}, {0, 1, 0});
      box_face(b, {0, 1, 0}, {0, 0, -1});
      box_face(b, {0, -1, 0}, {0, 0, 1});
      break;
    case MeshKind::Plane:
      b.quad({-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, {0, 1}, {1, 1},
             {1, 0}, {0, 0});
      break;
    case MeshKind::Cylinder:
      lathe(b, {{-0.5f, 0.5f}, {0.5f, 0.5f}}, kRoundSides);
      break;
    case MeshKind::Cone:
      lathe(b, {{-0.5f, 0.5f}, {0.5f, 0.0f}}, kRoundSides);
      break;
    case MeshKind::Sphere:
      lathe(b, rounded_profile(4, 0.0f, 0.5f), 12);
      break;
    case MeshKind::Capsule:
      lathe(b, rounded_profile(3, 0.25f, 0.25f), 12);
      break;
    case MeshKind::Wedge: {
      const Vec3 b0(-0.5f, -0.5f, 0.5f), b1(0.5f, -0.5f, 0.5f), b2(0.5f, -0.5f, -0.5f),
          b3(-0.5f, -0.5f, -0.5f), t2(0.5f, 0.5f, -0.5f), t3(-0.5f, 0.5f, -0.5f);
      b.quad(b0, b1, b2, b3, {0, 0}, {1, 0}, {1, 1}, {0, 1});  // bottom
      b.quad(b0, b1, t2, t3, {0, 1}, {1, 1}, {1, 0}, {0, 0});  // ramp
      b.quad(b3, b2, t2, t3, {0, 1}, {1, 1}, {1, 0}, {0, 0});  // back wall
      b.tri(b1, b2, t2, {0, 1}, {1, 1}, {1, 0});               // sides
      b.tri(b0, b3, t3, {1, 1}, {0, 1}, {0, 0});
      break;
    }
  }
  return std::move(b.out);
}

}  // namespace render
