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

namespace {

struct Candidate {
  float distance;
  PackedLight packed;
  bool night_only;
};

// The local lights whose reach touches the view, packed, nearest to the eye first.
std::vector<Candidate> candidates(const std::vector<eng::Light*>& lights, const Vec4 planes[6],
                                  Vec3 eye, bool sun_on) {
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
    found.push_back({glm::distance(p, eye) - 0.5f * l->range, pl, l->night_only});
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  return found;
}

// What a packed light adds to a surface at `at` facing `normal`, as the mesh shader works it out.
float light_at(const PackedLight& l, Vec3 at, Vec3 normal) {
  Vec3 d = Vec3(l.pos) - at;
  const float d2 = std::max(glm::dot(d, d), 1e-4f);
  const float x = std::clamp(1.0f - d2 * l.pos.w * l.pos.w, 0.0f, 1.0f);
  if (x <= 0.0f) return 0.0f;
  d /= std::sqrt(d2);
  const float lo = l.dir.w, hi = l.color.w;
  const float t = std::clamp((glm::dot(-d, Vec3(l.dir)) - lo) / std::max(hi - lo, 1e-4f), 0.f, 1.f);
  const float spot = t * t * (3.0f - 2.0f * t);
  const float wrap = std::max((glm::dot(normal, d) + 0.4f) / 1.4f, 0.0f);
  const Vec3 c(l.color);
  return (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * wrap * x * x * spot;
}

}  // namespace

std::vector<PackedLight> pick_local_lights(const std::vector<eng::Light*>& lights,
                                           const Vec4 planes[6], Vec3 eye, bool sun_on, int max) {
  const std::vector<Candidate> found = candidates(lights, planes, eye, sun_on);
  std::vector<PackedLight> out;
  for (size_t i = 0; i < found.size() && static_cast<int>(i) < max; ++i)
    out.push_back(found[i].packed);
  return out;
}

std::vector<PackedLight> pick_night_lights(const std::vector<eng::Light*>& lights,
                                           const eng::Mat4& view_proj, Vec3 eye, float ground_y,
                                           int max) {
  Vec4 planes[6];
  frustum_planes(view_proj, planes);
  std::vector<Candidate> found = candidates(lights, planes, eye, false);
  // Nearest first, so that of two lights worth the same the nearer is taken.
  std::vector<PackedLight> out;
  if (max <= 0) return out;
  if (static_cast<int>(found.size()) <= max) {
    for (const Candidate& c : found) out.push_back(c.packed);
    return out;
  }
  // Points of the ground the view shows: rows at distances that grow by a constant factor ahead
  // of (and behind) the eye, each as wide as the view, each point weighted by the square root of
  // its distance: between its share of the screen (which the ground at the camera's feet fills)
  // and of the road (where the pools ahead lie).
  // Clip w grows along the view direction: its row, levelled, is where the camera looks.
  Vec3 ahead(view_proj[0][3], 0.0f, view_proj[2][3]);
  ahead = glm::dot(ahead, ahead) > 1e-8f ? glm::normalize(ahead) : Vec3(0, 0, -1);
  const Vec3 side(-ahead.z, 0.0f, ahead.x);
  const Vec3 foot(eye.x, ground_y, eye.z);
  std::vector<Vec3> ground, facing;
  std::vector<float> weight;
  constexpr int kRows = 16, kCols = 17;  // out to 144 m
  for (int r = 0; r < 2 * kRows; ++r) {
    const float z =
        (r < kRows ? 1.0f : -1.0f) * 2.0f * std::pow(1.33f, static_cast<float>(r % kRows));
    for (int k = 0; k < kCols; ++k) {
      const float x = (static_cast<float>(k) / (kCols - 1) * 2.0f - 1.0f) * 1.6f * std::abs(z);
      const Vec3 p = foot + ahead * z + side * x;
      const Vec4 clip = view_proj * Vec4(p, 1.0f);
      if (clip.w > 0.0f && std::abs(clip.x) <= clip.w && std::abs(clip.y) <= clip.w &&
          std::abs(clip.z) <= clip.w)
        ground.push_back(p), weight.push_back(std::sqrt(std::abs(z)));
    }
  }
  // Near the eye, what stands on that ground too (people, the side of a bus, a shelter): a
  // surface at head height turned to the camera.
  const size_t on_ground = ground.size();
  for (size_t s = 0; s < on_ground; ++s) {
    Vec3 to_eye = foot - ground[s];
    if (glm::dot(to_eye, to_eye) > 30.0f * 30.0f || glm::dot(to_eye, to_eye) < 1e-4f) continue;
    ground.push_back(ground[s] + Vec3(0, 1.6f, 0));
    facing.push_back(glm::normalize(to_eye));
    weight.push_back(0.5f * weight[s]);  // less of the view than the ground
  }
  const size_t n = found.size(), m = ground.size();
  std::vector<float> adds(n * m);
  for (size_t c = 0; c < n; ++c)
    for (size_t s = 0; s < m; ++s)
      adds[c * m + s] = light_at(found[c].packed, ground[s],
                                 s < on_ground ? Vec3(0, 1, 0) : facing[s - on_ground]);
  // Each point starts at a moonlit level; a light is worth what it adds through a curve that
  // flattens, so a second pool on ground already lit is worth less than a first pool elsewhere.
  std::vector<float> level(m, 0.4f);
  auto seen = [](float v) { return v / (1.0f + v); };
  auto gain = [&](size_t c) {
    float g = 0.0f;
    for (size_t s = 0; s < m; ++s)
      g += weight[s] * (seen(level[s] + adds[c * m + s]) - seen(level[s]));
    return g;
  };
  std::vector<bool> taken(n, false);
  std::vector<std::pair<size_t, float>> chosen;  // candidate, its gain when chosen
  // A light that shines by day as well is someone's own (the bus's headlights, switched by the
  // driver): where it lights any of the ground in view it keeps its slot, nearest first; the
  // street's night-only lamps share the rest.
  for (size_t c = 0; c < n && static_cast<int>(chosen.size()) < max; ++c) {
    if (found[c].night_only || std::none_of(adds.begin() + c * m, adds.begin() + (c + 1) * m,
                                            [](float a) { return a > 0; }))
      continue;
    taken[c] = true;
    chosen.push_back({c, 0.0f});
    for (size_t s = 0; s < m; ++s) level[s] += adds[c * m + s];
  }
  while (static_cast<int>(chosen.size()) < max) {
    size_t best = n;
    float best_gain = -1.0f;
    for (size_t c = 0; c < n; ++c) {
      if (taken[c]) continue;
      // Ties (no ground lit by either) go to the nearer, as by day.
      const float g = gain(c);
      if (g > best_gain) best = c, best_gain = g;
    }
    taken[best] = true;
    chosen.push_back({best, best_gain});
    for (size_t s = 0; s < m; ++s) level[s] += adds[best * m + s];
  }
  // A light fades by how little it beats the best one left out: where the two would swap
  // places the one going is already dark, so the picture does not jump.
  float left_out = 0.0f;
  for (size_t c = 0; c < n; ++c)
    if (!taken[c]) left_out = std::max(left_out, gain(c));
  constexpr float kFade = 0.25f;  // the share of its worth over which a light fades out
  for (const auto& [c, g] : chosen) {
    const float w = g > 0.0f ? std::clamp((g - left_out) / (kFade * g), 0.0f, 1.0f) : 1.0f;
    if (w <= 0.0f) continue;
    PackedLight pl = found[c].packed;
    pl.color = Vec4(Vec3(pl.color) * w, pl.color.w);
    out.push_back(pl);
  }
  return out;
}

}  // namespace render
