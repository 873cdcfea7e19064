#include "render/frame_signature.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ad_overlay.h"
#include "render/ad_overlay.h"
#include "render/ui_pass.h"

namespace render {

namespace {

// FNV-1a over 32-bit words with a final mix: fast enough for thousands of matrices a frame.
class Digest {
 public:
  void word(std::uint32_t w) {
    h_ ^= w;
    h_ *= 0x100000001b3ull;
  }
  void u64(std::uint64_t v) {
    word(static_cast<std::uint32_t>(v));
    word(static_cast<std::uint32_t>(v >> 32));
  }
  void f(float v) {
    std::uint32_t w;
    std::memcpy(&w, &v, sizeof w);
    word(w);
  }
  void floats(const float* p, int n) {
    for (int i = 0; i < n; ++i) f(p[i]);
  }
  void v3(const eng::Vec3& v) { floats(&v.x, 3); }
  void v4(const eng::Vec4& v) { floats(&v.x, 4); }
  void m4(const eng::Mat4& m) { floats(&m[0][0], 16); }
  void ptr(const void* p) { u64(reinterpret_cast<std::uintptr_t>(p)); }
  void str(const std::string& s) {
    word(static_cast<std::uint32_t>(s.size()));
    for (unsigned char c : s) word(c);
  }
  std::uint64_t value() const {
    std::uint64_t x = h_;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return x;
  }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

void material(Digest& d, const eng::Material* m) {
  d.ptr(m);
  if (!m) return;
  d.v4(m->color);
  d.v4(m->color2);
  d.v3(m->emission);
  d.f(m->texture_scale.x);
  d.f(m->texture_scale.y);
  d.word(static_cast<std::uint32_t>(m->unlit) | static_cast<std::uint32_t>(m->transparent) << 1);
  d.u64(m->version);
  d.ptr(m->main_texture);
  if (m->main_texture) d.u64(m->main_texture->version);
}

void hash_scene(Digest& d, eng::Engine& engine) {
  const eng::RenderSettings& rs = engine.render_settings();
  d.f(rs.ambient_intensity);
  d.v3(rs.ambient_color);
  material(d, rs.skybox);
  d.word(rs.fog ? 1u : 0u);
  d.v3(rs.fog_color);
  d.f(rs.fog_start);
  d.f(rs.fog_end);
  for (const eng::Camera* c : engine.cameras()) {
    d.m4(c->transform().world_matrix());
    d.f(c->fov);
    d.f(c->near_clip);
    d.f(c->far_clip);
    d.v4(c->viewport);
    d.word(static_cast<std::uint32_t>(c->depth) ^ (c->clear_to_sky ? 0x80000000u : 0u));
  }
  for (const eng::Light* l : engine.lights()) {
    d.m4(l->transform().world_matrix());
    d.v3(l->color);
    d.f(l->intensity);
  }
  // A mesh beyond every camera's far clip is not in the picture, nor is its shadow (the shadow
  // map covers much less than a far clip around the view): a coin spinning out there does not
  // make a paused level draw again.
  struct Eye {
    eng::Vec3 at;
    float far;
  };
  std::vector<Eye> eyes;
  for (const eng::Camera* c : engine.cameras())
    eyes.push_back({c->transform().position(), c->far_clip});
  auto beyond_view = [&](const eng::Mat4& m) {
    // Every unit primitive fits in a sphere of radius sqrt(3)/2 about its origin.
    const float radius =
        0.8661f * std::max({glm::length(eng::Vec3(m[0])), glm::length(eng::Vec3(m[1])),
                            glm::length(eng::Vec3(m[2]))});
    for (const Eye& e : eyes)
      if (glm::distance(e.at, eng::Vec3(m[3])) - radius <= e.far) return false;
    return true;
  };
  // Materials are shared by many meshes: each distinct one is hashed once per run of meshes.
  const eng::Material* last = nullptr;
  for (const eng::MeshRenderer* mr : engine.mesh_renderers()) {
    const eng::Mat4 world = mr->object().transform().world_matrix();
    if (beyond_view(world)) continue;
    d.word(static_cast<std::uint32_t>(mr->kind));
    if (mr->material != last) {
      material(d, mr->material);
      last = mr->material;
    }
    d.m4(world);
  }
}

}  // namespace

std::uint64_t scene_signature(eng::Engine& engine) {
  Digest d;
  hash_scene(d, engine);
  return d.value();
}

std::uint64_t frame_signature(eng::Engine& engine, int width, int height) {
  Digest d;
  d.word(static_cast<std::uint32_t>(width));
  d.word(static_cast<std::uint32_t>(height));

  // Under a panel that covers the screen only the elements from it on are seen.
  // (Whether a panel dims the 3D follows from the elements hashed below.)
  const int cover = screen_cover(engine, width, height).cover;
  d.word(static_cast<std::uint32_t>(cover));
  if (cover < 0) hash_scene(d, engine);
  const auto& els = engine.ui_elements();
  for (size_t i = static_cast<size_t>(std::max(cover, 0)); i < els.size(); ++i) {
    const eng::UiElement& el = els[i];
    d.floats(&el.rect.x, 4);
    d.f(el.scale);
    if (const auto* img = dynamic_cast<const eng::Image*>(el.graphic)) {
      d.word(1);
      d.v4(image_draw_color(*img));
      d.ptr(img->sprite);
      if (img->sprite) d.u64(img->sprite->version);
      d.f(img->corner_radius);
      d.v4(img->outline);
    } else if (const auto* txt = dynamic_cast<const eng::Text*>(el.graphic)) {
      d.word(2);
      d.str(txt->text);
      d.f(txt->font_size);
      d.v4(txt->color);
      d.word(static_cast<std::uint32_t>(txt->align) | (txt->bold ? 16u : 0u));
    }
  }

  if (auto* net = engine.service<ads::AdOverlay>()) {
    const ads::OverlayState o = net->overlay();
    for (const auto& b : o.banners) {
      d.word(static_cast<std::uint32_t>(b.width) ^ (b.top_right ? 0x80000000u : 0u));
      d.word(static_cast<std::uint32_t>(b.height));
      d.str(b.unit);
    }
    if (o.fullscreen) {
      d.word(static_cast<std::uint32_t>(o.fullscreen->kind) + 100);
      // Its countdown as drawn: a few steps a second, not every tick of the clock.
      const AdCountdown c = ad_countdown(*o.fullscreen);
      d.word(static_cast<std::uint32_t>(c.seconds));
      d.word(static_cast<std::uint32_t>(c.step));
      d.word(o.fullscreen->reward_earned ? 1u : 0u);
      d.str(o.fullscreen->unit);
    }
    d.word(o.inspector_open ? 1u : 0u);
    for (const auto& l : o.inspector_lines) d.str(l);
  }
  return d.value();
}

}  // namespace render
