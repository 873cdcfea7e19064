#include "render/local_lights.h"

#include <algorithm>
#include <cmath>

namespace render {

using eng::Vec3;
using eng::Vec4;

Sun find_sun(const std::vector<eng::Light*>& lights, bool moon) {
  Sun sun;
  for (const eng::Light* l : lights) {
    if (l->kind != eng::LightKind::Directional || l->night_only != moon) continue;
    sun.on = true;
    sun.direction = glm::normalize(l->transform().forward());
    sun.color = l->color * l->intensity;
    break;
  }
  return sun;
}

void frustum_planes(const eng::Mat4& view_proj, Vec4 out[6]) {
  const eng::Mat4 t = glm::transpose(view_proj);
  for (int i = 0; i < 3; ++i) {
    out[i * 2] = t[3] + t[i];
    out[i * 2 + 1] = t[3] - t[i];
  }
  for (int i = 0; i < 6; ++i) out[i] /= glm::length(Vec3(out[i]));
}

std::vector<PackedLight> pick_local_lights(const std::vector<eng::Light*>& lights,
                                           const Vec4 planes[6], Vec3 eye, bool sun_on, int max) {
  struct Candidate {
    float distance;
    PackedLight packed;
  };
  std::vector<Candidate> found;
  for (const eng::Light* l : lights) {
    if (l->kind == eng::LightKind::Directional || l->range <= 0.0f || l->intensity <= 0.0f)
      continue;
    if (l->night_only && sun_on) continue;
    const Vec3 p = l->transform().position();
    bool inside = true;
    for (int i = 0; i < 6 && inside; ++i)
      inside = glm::dot(Vec3(planes[i]), p) + planes[i].w >= -l->range;
    if (!inside) continue;
    PackedLight pl;
    pl.pos = Vec4(p, 1.0f / l->range);
    if (l->kind == eng::LightKind::Spot) {
      const float half = glm::radians(std::clamp(l->spot_angle, 1.0f, 179.0f) * 0.5f);
      // The pool fades over the outer fifth of the cone.
      pl.dir = Vec4(glm::normalize(l->transform().forward()), std::cos(half));
      pl.color = Vec4(l->color * l->intensity, std::cos(half * 0.8f));
    } else {
      pl.dir = Vec4(0, -1, 0, -2.0f);
      pl.color = Vec4(l->color * l->intensity, -1.0f);
    }
    // Nearness measured towards the light's reach, so a long headlight beam beats a lamp behind.
    found.push_back({glm::distance(p, eye) - 0.5f * l->range, pl});
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  std::vector<PackedLight> out;
  for (size_t i = 0; i < found.size() && static_cast<int>(i) < max; ++i)
    out.push_back(found[i].packed);
  return out;
}

}  // namespace render
