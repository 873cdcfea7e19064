#include "render/blob_shadows.h"

#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

namespace render {

using eng::Mat4;
using eng::Vec3;

namespace {
constexpr float kMaxBottom = 1.0f;  // metres above the world's ground
constexpr float kMaxTop = 5.0f;     // taller things (buildings, posts) are left to the map
constexpr float kMaxHalfFootprint = 7.0f;
constexpr float kMinHeight = 0.06f;  // flatter than this is paint or ground
constexpr float kSpread = 1.6f;      // the blob reaches a little past the footprint
constexpr float kMinHalf = 0.3f;
}  // namespace

void blob_matrices(const float* matrices, std::size_t count, std::vector<float>& out) {
  for (std::size_t i = 0; i < count; ++i) {
    const Mat4 m = glm::make_mat4(matrices + i * 16);
    const Vec3 ax(m[0]), ay(m[1]), az(m[2]), c(m[3]);
    const float half_y = 0.5f * (std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y));
    const float bottom = c.y - half_y, top = c.y + half_y;
    if (half_y * 2.0f < kMinHeight || bottom > kMaxBottom || top > kMaxTop) continue;
    // The footprint's long axis follows the longest of the object's axes seen from above.
    Vec3 u(0.0f);
    for (const Vec3& a : {ax, ay, az}) {
      const Vec3 flat(a.x, 0.0f, a.z);
      if (glm::dot(flat, flat) > glm::dot(u, u)) u = flat;
    }
    u = glm::dot(u, u) > 1e-8f ? glm::normalize(u) : Vec3(1, 0, 0);
    const Vec3 v(-u.z, 0.0f, u.x);
    auto half_along = [&](Vec3 d) {
      return 0.5f *
             (std::abs(glm::dot(ax, d)) + std::abs(glm::dot(ay, d)) + std::abs(glm::dot(az, d)));
    };
    const float hu = half_along(u), hv = half_along(v);
    if (hu > kMaxHalfFootprint || hv > kMaxHalfFootprint) continue;
    const float su = 2.0f * std::max(hu * kSpread, kMinHalf);
    const float sv = 2.0f * std::max(hv * kSpread, kMinHalf);
    Mat4 b(1.0f);
    b[0] = eng::Vec4(u * su, 0.0f);
    b[1] = eng::Vec4(0, 1, 0, 0);
    b[2] = eng::Vec4(v * sv, 0.0f);
    b[3] = eng::Vec4(c.x, bottom + 0.03f, c.z, 1.0f);
    const float* p = glm::value_ptr(b);
    out.insert(out.end(), p, p + 16);
  }
}

}  // namespace render
