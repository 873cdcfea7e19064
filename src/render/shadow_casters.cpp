#include "render/shadow_casters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace render {

void CasterSet::add(const float* m) {
  std::uint64_t h = digest ? digest : 0xcbf29ce484222325ull;
  for (int i = 0; i < 16; ++i) {
    std::uint32_t w;
    std::memcpy(&w, m + i, sizeof w);
    h = (h ^ w) * 0x100000001b3ull;
  }
  digest = h;
  // A unit primitive lies in [-0.5, 0.5]^3: its world box is half the absolute columns' sum.
  eng::Vec3 c(m[12], m[13], m[14]), half(0.0f);
  for (int axis = 0; axis < 3; ++axis)
    for (int col = 0; col < 3; ++col) half[axis] += 0.5f * std::abs(m[col * 4 + axis]);
  if (!any) {
    lo = c - half;
    hi = c + half;
    any = true;
    return;
  }
  lo = glm::min(lo, c - half);
  hi = glm::max(hi, c + half);
}

bool CasterSet::fits(float extent) const {
  // The map's square is seen from the sun: any box whose diagonal is shorter than the square's
  // side fits in it at every angle (with a margin for the snap to whole texels).
  return any && glm::length(hi - lo) <= extent * 0.9f;
}

const eng::Camera* main_camera(const std::vector<eng::Camera*>& cameras) {
  const eng::Camera* best = nullptr;
  float area = -1.0f;
  for (const eng::Camera* c : cameras) {
    const float a = std::clamp(c->viewport.z, 0.0f, 1.0f) * std::clamp(c->viewport.w, 0.0f, 1.0f);
    if (a > area) {
      area = a;
      best = c;
    }
  }
  return best;
}

}  // namespace render
