#include "render/scene_pass.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/blob_shadows.h"
#include "render/meshes.h"
#include "render/scene_shaders.h"
#include "render/shader.h"
#include "render/shadow_casters.h"

namespace render {

using eng::Mat4;
using eng::Vec2;
using eng::Vec3;
using eng::Vec4;

namespace {

const Vec3 kDefaultZenith(0.30f, 0.52f, 0.85f), kDefaultHorizon(0.78f, 0.86f, 0.94f);
const Vec3 kGroundBounce(0.62f, 0.58f, 0.5f);
constexpr float kSunBounce = 0.14f;
constexpr float kBlobStrengthDay = 0.5f, kBlobStrengthNight = 0.35f;
// Metres the view may move before a reused shadow map is drawn afresh: more than a frame's
// driving, less than a camera cut.
constexpr float kShadowReuseReach = 1.5f;

}  // namespace

// A negative intensity counts as zero, so ambient light cannot darken the picture. With neither
// sun nor moon the fill is black.
Ambient hemisphere_ambient(const eng::RenderSettings& rs, const Sun& sun) {
  const Vec3 sky = rs.ambient_color * std::max(rs.ambient_intensity, 0.0f);
  // Light bounced off the ground is dimmer and warmer than the sky's.
  const Vec3 ground = sky * kGroundBounce;
  const Vec3 fill = sun.on ? sun.color * kSunBounce : Vec3(0.0f);
  return {sky, ground, fill};
}

ScenePass::~ScenePass() {
  glDeleteBuffers(kKinds, vbo_.data());
  glDeleteVertexArrays(kKinds, vao_.data());
  if (instance_vbo_) glDeleteBuffers(1, &instance_vbo_);
  if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
  for (auto& p : programs_)
    if (p.id) glDeleteProgram(p.id);
  if (sky_program_) glDeleteProgram(sky_program_);
  if (blob_program_) glDeleteProgram(blob_program_);
  if (count_program_) glDeleteProgram(count_program_);
}

bool ScenePass::set_counting(bool on) {
  if (on && !count_program_ && !count_failed_) {
    std::string error;
    count_program_ = build_program(shaders::kCountVertex.c_str(), shaders::kCountFragment, &error);
    count_failed_ = !count_program_;
    if (count_program_) c_view_proj_ = glGetUniformLocation(count_program_, "u_view_proj");
  }
  counting_ = on && count_program_;
  return counting_ == on;
}

void ScenePass::count_draw(int kind, size_t n) {
  budget_.add(
      1, static_cast<long>(vertex_count_[static_cast<size_t>(kind)] / 3) * static_cast<long>(n));
}

bool ScenePass::init(std::string* error) {
  // The plain variants now; shadows and local lights when a frame first needs them.
  if (!build(programs_[0], 0, error) || !build(programs_[1], 1, error)) return false;
  sky_program_ = build_program(shaders::kSkyVertex, shaders::kSkyFragment, error);
  if (!sky_program_) return false;
  s_inv_view_proj_ = glGetUniformLocation(sky_program_, "u_inv_view_proj");
  s_eye_ = glGetUniformLocation(sky_program_, "u_eye");
  s_zenith_ = glGetUniformLocation(sky_program_, "u_zenith");
  s_horizon_ = glGetUniformLocation(sky_program_, "u_horizon");
  if (!shadow_.init(error)) return false;

  glGenVertexArrays(kKinds, vao_.data());
  glGenBuffers(kKinds, vbo_.data());
  glGenBuffers(1, &instance_vbo_);
  for (int k = 0; k < kKinds; ++k) {
    const std::vector<Vertex> mesh = build_mesh(static_cast<eng::MeshKind>(k));
    vertex_count_[k] = static_cast<GLsizei>(mesh.size());
    glBindVertexArray(vao_[k]);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_[k]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.size() * sizeof(Vertex)),
                 mesh.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, px)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    for (int c = 0; c < 4; ++c) {
      glEnableVertexAttribArray(3 + c);
      glVertexAttribDivisor(3 + c, 1);
    }
    // Mesa gives a vertex array re-pointed more than four times another layout of its
    // attributes, and a vertex program compiled for the one layout does not serve the other.
    // Ours are re-pointed at every draw: re-pointed now with empty draws, they take the lasting
    // layout before the warm-up's first draw, and no program is compiled for both.
    glUseProgram(sky_program_);
    for (int i = 0; i < 6; ++i) {
      point_instances(static_cast<size_t>(i));
      glDrawArraysInstanced(GL_TRIANGLES, 0, 0, 1);
    }
  }
  glUseProgram(0);
  glBindVertexArray(0);
  glGenVertexArrays(1, &sky_vao_);
  return true;
}

namespace {

// A material whose only difference from others is its colour: no texture, opaque, lit, no glow.
// Its meshes are drawn with the plain white material, each tinted by its own colour.
bool plain(const eng::Material* m) {
  return !m || (!m->main_texture && !m->transparent && m->color.a >= 0.999f && !m->unlit &&
                m->emission == Vec3(0.0f) && m->night_emission == Vec3(0.0f));
}

const Vec3 kUnsetGrey(0.7f);  // a mesh without a material

}  // namespace

void ScenePass::collect(eng::Engine& engine) {
  struct Item {
    int kind;
    bool casts;
    eng::Material* material;  // what it is drawn with: plain_ for a plain material
    Vec3 tint;
    const eng::GameObject* object;
  };
  std::vector<Item> items;
  items.reserve(engine.mesh_renderers().size());
  for (const eng::MeshRenderer* mr : engine.mesh_renderers()) {
    const int k = static_cast<int>(mr->kind);
    if (k < 0 || k >= kKinds) continue;
    eng::Material* m = mr->material;
    if (plain(m))
      items.push_back(
          {k, mr->cast_shadow, &plain_, m ? Vec3(m->color) : kUnsetGrey, &mr->object()});
    else
      items.push_back({k, mr->cast_shadow, m, Vec3(1.0f), &mr->object()});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.material != b.material) return std::less<eng::Material*>()(a.material, b.material);
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.casts < b.casts;
  });
  batches_.clear();
  matrices_.resize(items.size() * 16);
  spheres_.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const Mat4 m = items[i].object->transform().world_matrix();
    std::memcpy(&matrices_[i * 16], glm::value_ptr(m), 16 * sizeof(float));
    // The bottom row, always (0, 0, 0, 1), carries the tint (scene_shaders.cpp).
    for (int c = 0; c < 3; ++c)
      matrices_[i * 16 + static_cast<size_t>(c) * 4 + 3] = items[i].tint[c];
    // Every unit primitive fits in a sphere of radius sqrt(3)/2 about its origin.
    const float scale =
        std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
    spheres_[i] = Vec4(Vec3(m[3]), 0.8661f * scale);
    eng::Material* mat = items[i].material;
    const bool blend = mat && (mat->transparent || mat->color.a < 0.999f);
    const bool casts = items[i].casts && !blend && !(mat && mat->unlit);
    if (batches_.empty() || batches_.back().material != mat ||
        static_cast<int>(batches_.back().kind) != items[i].kind || batches_.back().casts != casts)
      batches_.push_back({static_cast<eng::MeshKind>(items[i].kind), mat, i, 0, blend, casts});
    ++batches_.back().count;
  }
}

size_t ScenePass::buffer_bytes() const {
  size_t n = instance_capacity_;
  for (GLsizei count : vertex_count_) n += static_cast<size_t>(count) * sizeof(Vertex);
  return n;
}

void ScenePass::upload(const std::vector<float>& matrices) {
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  const size_t bytes = matrices.size() * sizeof(float);
  // Grows to at least double and does not shrink: from 6400 bytes, a need for 7040 makes it 12800,
  // while a need for 64000 is taken as it is.
  if (bytes > instance_capacity_) instance_capacity_ = std::max(bytes, instance_capacity_ * 2);
  // Fresh storage each time, so the driver need not wait for the previous pass's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_), nullptr,
               GL_STREAM_DRAW);
  if (bytes > 0)
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), matrices.data());
}

void ScenePass::point_instances(size_t first) {
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                          reinterpret_cast<void*>((first * 16 + c * 4) * sizeof(float)));
}

void ScenePass::bind_instances(int kind, size_t first) {
  glBindVertexArray(vao_[kind]);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  point_instances(first);
}

// Turns the batches into draws for one view, split by the set of lamps that reach each instance.
// Visible matrices are copied into visible_ and uploaded at the end, and each Draw holds its start
// there. Draws also point into batches_, so the lists are good only until the next collect(). With
// casters_only set, lamps and distances are ignored.
void ScenePass::cull(const Vec4 planes[6], Vec3 eye, std::vector<Draw>& opaque,
                     std::vector<Draw>& transparent, bool casters_only) {
  // An instance is out once its sphere lies wholly behind one plane: with radius 1, a signed
  // distance of -1.2 drops it and -0.8 keeps it. This needs planes of unit length that face
  // inwards.
  auto visible = [&](const Vec4& s) {
    for (int i = 0; i < 6; ++i)
      if (glm::dot(Vec3(planes[i]), Vec3(s)) + planes[i].w < -s.w) return false;
    return true;
  };
  opaque.clear();
  transparent.clear();
  visible_.clear();
  for (const Batch& b : batches_) {
    if (casters_only && !b.casts) continue;
    order_.clear();
    for (size_t i = b.first; i < b.first + b.count; ++i)
      if (visible(spheres_[i])) order_.push_back(i);
    if (order_.empty()) continue;
    auto dist = [&](size_t i) { return glm::distance(Vec3(spheres_[i]), eye); };
    // Which local lights reach each instance: the batch is drawn in runs of one set each, so
    // the instances no lamp reaches pay for no light.
    masks_.assign(order_.size(), 0u);
    if (!casters_only && !locals_.empty() && !(b.material && b.material->unlit))
      for (size_t k = 0; k < order_.size(); ++k) {
        // pos.w is one over the lamp's range: 0.1 means 10 m, so a sphere of radius 1 is reached
        // from less than 11 m away. Bit l of the mask stands for locals_[l].
        const Vec4& sp = spheres_[order_[k]];
        for (size_t l = 0; l < locals_.size(); ++l)
          if (glm::distance(Vec3(sp), Vec3(locals_[l].pos)) < sp.w + 1.0f / locals_[l].pos.w)
            masks_[k] |= 1u << l;
      }
    runs_.clear();
    for (size_t k = 0; k < order_.size(); ++k) runs_.push_back({masks_[k], order_[k]});
    if (!casters_only) {
      // Front to back within a run (opaque); transparent runs are ordered by their farthest.
      std::sort(runs_.begin(), runs_.end(), [&](const auto& x, const auto& y) {
        if (x.first != y.first) return x.first < y.first;
        return dist(x.second) < dist(y.second);
      });
    }
    for (size_t k = 0; k < runs_.size();) {
      size_t end = k;
      // After the sort the first instance of an opaque run is its nearest, which gives the run's
      // distance. A transparent run starts from 0 and takes the maximum.
      float d = b.transparent ? 0.0f : dist(runs_[k].second);
      // Counted in matrices, 16 floats each, as bind_instances and draw_list expect.
      const size_t first = visible_.size() / 16;
      while (end < runs_.size() && runs_[end].first == runs_[k].first) {
        const size_t i = runs_[end].second;
        if (b.transparent) d = std::max(d, dist(i));
        visible_.insert(visible_.end(), &matrices_[i * 16], &matrices_[i * 16] + 16);
        ++end;
      }
      (b.transparent ? transparent : opaque)
          .push_back({&b, first, end - k, casters_only ? 0.0f : d, runs_[k].first});
      k = end;
    }
  }
  // Near opaque draws go first so that the depth test can reject what they hide; transparent draws
  // go far to near because blending depends on the order.
  std::sort(opaque.begin(), opaque.end(),
            [](const Draw& a, const Draw& c) { return a.distance < c.distance; });
  std::sort(transparent.begin(), transparent.end(),
            [](const Draw& a, const Draw& c) { return a.distance > c.distance; });
  upload(visible_);
}

bool ScenePass::draw_shadow_map(const std::vector<eng::Camera*>& cameras, int width, int height,
                                const Sun& sun, const Quality& q, Mat4* shadow_vp,
                                FrameStats& stats) {
  const eng::Camera* cam = main_camera(cameras);
  if (!cam || width <= 0 || height <= 0 || !shadow_.ensure(q.map_size)) return false;
  // The square reaches further ahead of the camera than behind it.
  const eng::Transform& t = cam->transform();
  Vec3 ahead = t.forward();
  ahead.y = 0.0f;
  ahead = glm::dot(ahead, ahead) > 1e-6f ? glm::normalize(ahead) : Vec3(0.0f);
  Vec3 focus = t.position() + ahead * (q.map_extent * 0.3f);
  focus.y = 0.0f;
  CasterSet set;
  for (const Batch& b : batches_)
    for (size_t i = b.casts ? b.first : b.first + b.count; i < b.first + b.count; ++i)
      set.add(&matrices_[i * 16]);
  // A small scene (a showroom) fits one square laid around it, whatever the camera does.
  if (set.fits(q.map_extent)) focus = set.centre();
  // The map of the last frame serves again while it is fresh enough (or no caster has moved
  // since): same sun and quality, and the view moved less than a cut would.
  ShadowCache& c = shadow_cache_;
  if (c.valid && (c.age + 1 < q.shadow_every || c.casters == set.digest) && c.size == q.map_size &&
      c.extent == q.map_extent && glm::dot(c.sun, sun.direction) > 0.99999f &&
      glm::distance(c.focus, focus) < kShadowReuseReach) {
    ++c.age;
    *shadow_vp = c.texture_vp;
    return true;
  }
  const Mat4 vp = sun_view_proj(focus, sun.direction, q.map_extent, q.map_size);
  Vec4 planes[6];
  frustum_planes(vp, planes);
  std::vector<Draw> casters, unused;
  cull(planes, focus, casters, unused, true);
  // Depth alone knows no material: one draw per primitive for all its casters.
  grouped_.clear();
  std::array<std::pair<size_t, size_t>, kKinds> runs{};  // first instance, count
  for (int k = 0; k < kKinds; ++k) {
    runs[static_cast<size_t>(k)].first = grouped_.size() / 16;
    for (const Draw& d : casters)
      if (static_cast<int>(d.batch->kind) == k)
        grouped_.insert(grouped_.end(),
                        visible_.begin() + static_cast<std::ptrdiff_t>(d.first * 16),
                        visible_.begin() + static_cast<std::ptrdiff_t>((d.first + d.count) * 16));
    runs[static_cast<size_t>(k)].second = grouped_.size() / 16 - runs[static_cast<size_t>(k)].first;
  }
  upload(grouped_);
  shadow_.begin(vp);
  ++budget_.programs;
  for (int k = 0; k < kKinds; ++k) {
    const auto [first, count] = runs[static_cast<size_t>(k)];
    if (count == 0) continue;
    count_draw(k, count);
    bind_instances(k, first);
    glDrawArraysInstanced(GL_TRIANGLES, 0, vertex_count_[k], static_cast<GLsizei>(count));
    stats.shadow_casters += static_cast<int>(count);
  }
  shadow_.end();
  *shadow_vp = to_texture_space(vp);
  c = {true, 0, q.map_size, q.map_extent, sun.direction, focus, *shadow_vp, set.digest};
  return true;
}

bool ScenePass::blob_program() {
  // Built on first use: only low quality and the night draw blobs (a program is about 1 MB of
  // the driver's).
  if (!blob_program_ && !blob_failed_) {
    std::string error;
    blob_program_ = build_program(shaders::kBlobVertex.c_str(), shaders::kBlobFragment, &error);
    blob_failed_ = !blob_program_;
    if (blob_program_) {
      b_view_proj_ = glGetUniformLocation(blob_program_, "u_view_proj");
      b_strength_ = glGetUniformLocation(blob_program_, "u_strength");
      b_eye_ = glGetUniformLocation(blob_program_, "u_eye");
      b_fog_range_ = glGetUniformLocation(blob_program_, "u_fog_range");
    }
  }
  return blob_program_ != 0;
}

int ScenePass::draw_blobs(const Mat4& view_proj, Vec3 eye, Vec2 fog_range, float strength) {
  if (blobs_.empty() || (!counting_ && !blob_program())) return 0;
  upload(blobs_);
  ++budget_.programs;
  glEnable(GL_BLEND);
  if (counting_) {
    glUseProgram(count_program_);
    glUniformMatrix4fv(c_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
    glBlendFunc(GL_ONE, GL_ONE);
  } else {
    glUseProgram(blob_program_);
    glUniformMatrix4fv(b_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
    glUniform3fv(b_eye_, 1, glm::value_ptr(eye));
    glUniform2fv(b_fog_range_, 1, glm::value_ptr(fog_range));
    glUniform1f(b_strength_, strength);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
  }
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -4.0f);
  const int plane = static_cast<int>(eng::MeshKind::Plane);
  bind_instances(plane, 0);
  const GLsizei n = static_cast<GLsizei>(blobs_.size() / 16);
  count_draw(plane, static_cast<size_t>(n));
  glDrawArraysInstanced(GL_TRIANGLES, 0, vertex_count_[plane], n);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  return n;
}

void ScenePass::draw_sky(const eng::RenderSettings& rs, const Mat4& inv_view_proj, Vec3 eye) {
  Vec3 zenith = kDefaultZenith, horizon = kDefaultHorizon;
  if (rs.skybox) {
    zenith = Vec3(rs.skybox->color);
    horizon = Vec3(rs.skybox->color2);
  }
  // Drawn after the opaque meshes at the far plane: only pixels nothing covers get sky.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  ++budget_.programs;
  budget_.add(1, 1);
  glUseProgram(sky_program_);
  glUniformMatrix4fv(s_inv_view_proj_, 1, GL_FALSE, glm::value_ptr(inv_view_proj));
  glUniform3fv(s_eye_, 1, glm::value_ptr(eye));
  glUniform3fv(s_zenith_, 1, glm::value_ptr(zenith));
  glUniform3fv(s_horizon_, 1, glm::value_ptr(horizon));
  glBindVertexArray(sky_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void ScenePass::draw_list(const std::vector<Draw>& list, bool night) {
  static const eng::Material kDefault = [] {
    eng::Material m;
    m.color = Vec4(0.7f, 0.7f, 0.7f, 1.0f);
    return m;
  }();
  int bound_kind = -1;
  GLuint bound_program = 0;
  GLuint bound_tex = ~0u, bound_map = ~0u;  // unknown: the first draw binds both
  if (counting_) {
    ++budget_.programs;
    glUseProgram(count_program_);
    glUniformMatrix4fv(c_view_proj_, 1, GL_FALSE, glm::value_ptr(camera_.view_proj));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    for (const Draw& d : list) {
      const int k = static_cast<int>(d.batch->kind);
      if (k != bound_kind) {
        glBindVertexArray(vao_[k]);
        glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
        bound_kind = k;
      }
      point_instances(d.first);
      count_draw(k, d.count);
      glDrawArraysInstanced(GL_TRIANGLES, 0, vertex_count_[k], static_cast<GLsizei>(d.count));
    }
    return;
  }
  for (const Draw& d : list) {
    const Batch& b = *d.batch;
    const eng::Material& m = b.material ? *b.material : kDefault;
    const int k = static_cast<int>(b.kind);
    if (k != bound_kind) {
      glBindVertexArray(vao_[k]);
      glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
      bound_kind = k;
    }
    point_instances(d.first);
    const GLuint tex = m.main_texture ? textures_->get(*m.main_texture, true) : 0;
    const int lights = std::popcount(d.lights);
    MeshProgram* chosen = program_for(tex != 0, m.unlit ? 0 : camera_.taps, lights, camera_.graded);
    if (!chosen) chosen = &programs_[tex ? 1 : 0];  // plain, but drawn
    MeshProgram& p = *chosen;
    if (p.id != bound_program) {
      use(p);
      bound_program = p.id;
      ++budget_.programs;
    }
    upload_lights(p, d.lights, light_slots(lights) * (p.lpos >= 0 ? 1 : 0));
    const Vec3 glow = m.unlit ? Vec3(0.0f) : m.emission + (night ? m.night_emission : Vec3(0.0f));
    // Fetched before binding the main texture: a first upload binds on the active unit.
    const GLuint map = tex && m.emission_map && glm::dot(glow, glow) > 0.0f
                           ? textures_->get(*m.emission_map, true)
                           : 0;
    // A unit this draw does not use is emptied rather than left with the last texture (the UI's
    // text, the previous material's): its format and sampling would pick the driver's shader
    // variant, one compiled on first use that no warm-up foresaw.
    if (tex != bound_tex) {
      glBindTexture(GL_TEXTURE_2D, tex);
      ++budget_.textures;
    }
    if (map != bound_map) {
      ++budget_.textures;
      glActiveTexture(GL_TEXTURE0 + kEmissionUnit);
      glBindTexture(GL_TEXTURE_2D, map);
      glActiveTexture(GL_TEXTURE0);
    }
    bound_tex = tex;
    bound_map = map;
    if (tex) {
      glUniform2f(p.uv_scale, m.texture_scale.x, m.texture_scale.y);
      glUniform1i(p.has_emission_map, map ? 1 : 0);
    }
    glUniform4fv(p.color, 1, glm::value_ptr(m.color));
    glUniform1f(p.alpha, m.color.a);
    glUniform3fv(p.emission, 1, glm::value_ptr(glow));
    glUniform1i(p.unlit, m.unlit ? 1 : 0);
    count_draw(k, d.count);
    glDrawArraysInstanced(GL_TRIANGLES, 0, vertex_count_[k], static_cast<GLsizei>(d.count));
  }
}

FrameStats ScenePass::draw(eng::Engine& engine, int width, int height, TextureCache& textures,
                           Vec4 clip) {
  FrameStats stats;
  textures_ = &textures;
  const std::vector<eng::Camera*> cameras = engine.cameras();
  if (cameras.empty() || width <= 0 || height <= 0) return stats;
  collect(engine);
  stats.batches = static_cast<int>(batches_.size());
  stats.instances = static_cast<int>(matrices_.size() / 16);

  const eng::RenderSettings& rs = engine.render_settings();
  const int chosen = engine.store().get_int(kQualityKey);
  const Quality q = quality_for(chosen == 0 && auto_low_ ? 1 : chosen);
  const Sun sun = find_sun(engine.lights());
  const bool night = !sun.on;
  // By night the moon, if the scene has one, takes the sun's place in the shading.
  const Sun key = night ? find_sun(engine.lights(), true) : sun;
  // A moonlit night is graded, and its lamps carry the light; a scene with no sun and no moon
  // (a bare test scene) is drawn as it is.
  const bool graded = night && key.on;
  const Ambient amb = hemisphere_ambient(rs, key);

  Mat4 shadow_vp(1.0f);
  const bool mapped =
      sun.on && q.shadow_map && draw_shadow_map(cameras, width, height, sun, q, &shadow_vp, stats);
  if (!mapped) shadow_cache_.valid = false;
  blobs_.clear();
  if (!mapped)
    for (const Batch& b : batches_)
      if (b.casts) blob_matrices(&matrices_[b.first * 16], b.count, blobs_);
  const float shadow_offset = q.map_extent / static_cast<float>(std::max(shadow_.size(), 1));

  std::vector<Draw> opaque, transparent;

  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  for (eng::Camera* cam : cameras) {
    const Vec4 vp = glm::clamp(cam->viewport, Vec4(0), Vec4(1));
    const int x = static_cast<int>(vp.x * static_cast<float>(width));
    const int y = static_cast<int>(vp.y * static_cast<float>(height));
    const int w = static_cast<int>(vp.z * static_cast<float>(width));
    const int h = static_cast<int>(vp.w * static_cast<float>(height));
    if (w <= 0 || h <= 0) continue;
    // The pixels of the viewport that can be seen.
    int sx = x, sy = y, sx1 = x + w, sy1 = y + h;
    if (clip.z >= 0) {
      sx = std::max(sx, static_cast<int>(clip.x));
      sy = std::max(sy, static_cast<int>(clip.y));
      sx1 = std::min(sx1, static_cast<int>(clip.x + clip.z));
      sy1 = std::min(sy1, static_cast<int>(clip.y + clip.w));
      if (sx1 <= sx || sy1 <= sy) continue;
    }
    ++stats.cameras;
    glViewport(x, y, w, h);
    glScissor(sx, sy, sx1 - sx, sy1 - sy);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);

    const eng::Transform& t = cam->transform();
    const Vec3 eye = t.position();
    const Mat4 view = glm::inverse(glm::translate(Mat4(1.0f), eye) * glm::mat4_cast(t.rotation()));
    const float near_clip = std::max(cam->near_clip, 0.01f);
    const float far_clip = std::max(cam->far_clip, near_clip + 0.01f);
    const Mat4 proj =
        glm::perspective(glm::radians(std::clamp(cam->fov, 1.0f, 179.0f)),
                         static_cast<float>(w) / static_cast<float>(h), near_clip, far_clip);
    const Mat4 view_proj = proj * view;
    Vec4 planes[6];
    frustum_planes(view_proj, planes);
    const int slots = std::min(q.max_lights, shaders::kMaxLocalLights);
    // By night the lamps carry the light: the ones that light most of what the view shows.
    locals_ = graded ? pick_night_lights(engine.lights(), view_proj, eye,
                                         std::min(0.0f, eye.y - 1.0f), slots)
                     : pick_local_lights(engine.lights(), planes, eye, sun.on, slots);
    stats.local_lights = static_cast<int>(locals_.size());
    cull(planes, eye, opaque, transparent);
    for (const Draw& d : opaque) stats.drawn += static_cast<int>(d.count);
    for (const Draw& d : transparent) stats.drawn += static_cast<int>(d.count);

    // Without fog the fog starts beyond everything.
    const Vec2 fog_range =
        rs.fog ? Vec2(rs.fog_start, 1.0f / std::max(rs.fog_end - rs.fog_start, 1e-3f))
               : Vec2(1e30f, 0.0f);
    ++camera_.serial;
    camera_.view_proj = view_proj;
    camera_.eye = eye;
    camera_.light_dir = key.direction;
    camera_.light_color = key.color;
    camera_.ambient = amb;
    camera_.fog_color = rs.fog_color;
    camera_.fog_range = fog_range;
    camera_.shadow_vp = shadow_vp;
    camera_.shadow_offset = shadow_offset;
    camera_.shadow_texel = 1.0f / static_cast<float>(std::max(shadow_.size(), 1));
    camera_.taps = mapped ? q.shadow_taps : 0;
    camera_.graded = graded;
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadow_.texture());
    ++budget_.textures;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    draw_list(opaque, night);
    if (counting_) glDisable(GL_BLEND);
    stats.blobs +=
        draw_blobs(view_proj, eye, fog_range, night ? kBlobStrengthNight : kBlobStrengthDay);
    if (cam->clear_to_sky && !counting_) draw_sky(rs, glm::inverse(view_proj), eye);
    if (!transparent.empty()) {
      // The blobs took the instance buffer: upload this camera's instances again.
      if (!blobs_.empty()) upload(visible_);
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      draw_list(transparent, night);  // counting: additive, as the opaque
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
  }
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  return stats;
}

}  // namespace render
