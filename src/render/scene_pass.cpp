#include "render/scene_pass.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/meshes.h"
#include "render/shader.h"

namespace render {

using eng::Mat4;
using eng::Vec2;
using eng::Vec3;
using eng::Vec4;

namespace {

// Flat shading: every vertex of a face carries the face normal, so the light is worked out per
// vertex and passed on "flat"; the fragment stage only samples, adds emission and fogs, which
// keeps fill cheap on software GL. The textured variant is the same source with TEXTURED defined.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_m0;
layout(location = 4) in vec4 a_m1;
layout(location = 5) in vec4 a_m2;
layout(location = 6) in vec4 a_m3;
uniform mat4 u_view_proj;
uniform vec2 u_uv_scale;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform int u_unlit;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
out vec3 v_world;
flat out vec3 v_lit;
flat out vec3 v_glow;
#ifdef TEXTURED
out vec2 v_uv;
#endif
void main() {
  mat4 m = mat4(a_m0, a_m1, a_m2, a_m3);
  vec4 world = m * vec4(a_pos, 1.0);
  // Inverse-transpose for a rotation times a scale, without a per-vertex inverse().
  vec3 s2 = vec3(dot(a_m0.xyz, a_m0.xyz), dot(a_m1.xyz, a_m1.xyz), dot(a_m2.xyz, a_m2.xyz));
  vec3 n = normalize(mat3(m) * (a_normal / max(s2, vec3(1e-12))));
  float lambert = max(dot(n, -u_light_dir), 0.0);
  v_lit = u_unlit == 1 ? u_color.rgb : u_color.rgb * (u_ambient + u_light_color * lambert);
  v_glow = u_unlit == 1 ? vec3(0.0) : u_emission;
  v_world = world.xyz;
#ifdef TEXTURED
  v_uv = a_uv * u_uv_scale;
#endif
  gl_Position = u_view_proj * world;
}
)";

const char* kMeshFragment = R"(
precision highp float;
in vec3 v_world;
flat in vec3 v_lit;
flat in vec3 v_glow;
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_tex;
#endif
uniform float u_alpha;
uniform vec3 u_eye;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;  // start, 1 / (end - start); no fog: a start beyond everything
out vec4 o_color;
void main() {
  vec3 c = v_lit;
  float a = u_alpha;
#ifdef TEXTURED
  vec4 t = texture(u_tex, v_uv);
  c *= t.rgb;
  a *= t.a;
#endif
  c += v_glow;
  float f = clamp((length(v_world - u_eye) - u_fog_range.x) * u_fog_range.y, 0.0, 1.0);
  o_color = vec4(mix(c, u_fog_color, f), a);
}
)";

// A full-screen triangle; the view ray of each pixel picks the gradient colour.
const char* kSkyVertex = R"(#version 300 es
uniform mat4 u_inv_view_proj;
out vec4 v_far;  // far-plane point, homogeneous: linear across the screen
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_far = u_inv_view_proj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec4 v_far;
uniform vec3 u_eye;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
out vec4 o_color;
void main() {
  float up = normalize(v_far.xyz / v_far.w - u_eye).y;
  vec3 c = up >= 0.0 ? mix(u_horizon, u_zenith, sqrt(up))
                     : mix(u_horizon, u_horizon * 0.8, clamp(-up * 3.0, 0.0, 1.0));
  o_color = vec4(c, 1.0);
}
)";

const Vec3 kDefaultZenith(0.30f, 0.52f, 0.85f), kDefaultHorizon(0.78f, 0.86f, 0.94f);

}  // namespace

ScenePass::~ScenePass() {
  glDeleteBuffers(kKinds, vbo_.data());
  glDeleteVertexArrays(kKinds, vao_.data());
  if (instance_vbo_) glDeleteBuffers(1, &instance_vbo_);
  if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
  for (auto& p : programs_)
    if (p.id) glDeleteProgram(p.id);
  if (sky_program_) glDeleteProgram(sky_program_);
}

bool ScenePass::build(MeshProgram& p, bool textured, std::string* error) {
  const std::string head =
      std::string("#version 300 es\n") + (textured ? "#define TEXTURED 1\n" : "");
  p.id = build_program((head + kMeshVertex).c_str(), (head + kMeshFragment).c_str(), error);
  if (!p.id) return false;
  auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
  p.view_proj = loc("u_view_proj");
  p.uv_scale = loc("u_uv_scale");
  p.color = loc("u_color");
  p.emission = loc("u_emission");
  p.unlit = loc("u_unlit");
  p.tex = loc("u_tex");
  p.light_dir = loc("u_light_dir");
  p.light_color = loc("u_light_color");
  p.ambient = loc("u_ambient");
  p.eye = loc("u_eye");
  p.fog_color = loc("u_fog_color");
  p.fog_range = loc("u_fog_range");
  p.alpha = loc("u_alpha");
  return true;
}

bool ScenePass::init(std::string* error) {
  if (!build(programs_[0], false, error) || !build(programs_[1], true, error)) return false;
  sky_program_ = build_program(kSkyVertex, kSkyFragment, error);
  if (!sky_program_) return false;
  s_inv_view_proj_ = glGetUniformLocation(sky_program_, "u_inv_view_proj");
  s_eye_ = glGetUniformLocation(sky_program_, "u_eye");
  s_zenith_ = glGetUniformLocation(sky_program_, "u_zenith");
  s_horizon_ = glGetUniformLocation(sky_program_, "u_horizon");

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
  }
  glBindVertexArray(0);
  glGenVertexArrays(1, &sky_vao_);

  return true;
}

void ScenePass::collect(eng::Engine& engine) {
  struct Item {
    int kind;
    eng::Material* material;
    const eng::GameObject* object;
  };
  std::vector<Item> items;
  items.reserve(engine.mesh_renderers().size());
  for (const eng::MeshRenderer* mr : engine.mesh_renderers()) {
    const int k = static_cast<int>(mr->kind);
    if (k < 0 || k >= kKinds) continue;
    items.push_back({k, mr->material, &mr->object()});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.material != b.material) return std::less<eng::Material*>()(a.material, b.material);
    return a.kind < b.kind;
  });
  batches_.clear();
  matrices_.resize(items.size() * 16);
  spheres_.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const Mat4 m = items[i].object->transform().world_matrix();
    std::memcpy(&matrices_[i * 16], glm::value_ptr(m), 16 * sizeof(float));
    // Every unit primitive fits in a sphere of radius sqrt(3)/2 about its origin.
    const float scale =
        std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
    spheres_[i] = Vec4(Vec3(m[3]), 0.8661f * scale);
    eng::Material* mat = items[i].material;
    if (batches_.empty() || batches_.back().material != mat ||
        static_cast<int>(batches_.back().kind) != items[i].kind) {
      const bool blend = mat && (mat->transparent || mat->color.a < 0.999f);
      batches_.push_back({static_cast<eng::MeshKind>(items[i].kind), mat, i, 0, blend});
    }
    ++batches_.back().count;
  }
}

void ScenePass::cull(const Mat4& view_proj, Vec3 eye, std::vector<Draw>& opaque,
                     std::vector<Draw>& transparent) {
  // Frustum planes from the combined matrix (left, right, bottom, top, near, far).
  Vec4 planes[6];
  const Mat4 t = glm::transpose(view_proj);
  for (int i = 0; i < 3; ++i) {
    planes[i * 2] = t[3] + t[i];
    planes[i * 2 + 1] = t[3] - t[i];
  }
  for (Vec4& p : planes) p /= glm::length(Vec3(p));
  auto visible = [&](const Vec4& s) {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), Vec3(s)) + p.w < -s.w) return false;
    return true;
  };
  opaque.clear();
  transparent.clear();
  visible_.clear();
  for (const Batch& b : batches_) {
    order_.clear();
    for (size_t i = b.first; i < b.first + b.count; ++i)
      if (visible(spheres_[i])) order_.push_back(i);
    if (order_.empty()) continue;
    auto dist = [&](size_t i) { return glm::distance(Vec3(spheres_[i]), eye); };
    float d = dist(order_.front());
    if (!b.transparent) {
      std::sort(order_.begin(), order_.end(),
                [&](size_t a, size_t c) { return dist(a) < dist(c); });
      d = dist(order_.front());
    } else {
      for (size_t i : order_) d = std::max(d, dist(i));
    }
    const size_t first = visible_.size() / 16;
    for (size_t i : order_)
      visible_.insert(visible_.end(), &matrices_[i * 16], &matrices_[i * 16] + 16);
    (b.transparent ? transparent : opaque).push_back({&b, first, order_.size(), d});
  }
  std::sort(opaque.begin(), opaque.end(),
            [](const Draw& a, const Draw& c) { return a.distance < c.distance; });
  std::sort(transparent.begin(), transparent.end(),
            [](const Draw& a, const Draw& c) { return a.distance > c.distance; });

  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  const size_t bytes = visible_.size() * sizeof(float);
  if (bytes > instance_capacity_) instance_capacity_ = std::max(bytes, instance_capacity_ * 2);
  // Fresh storage each time, so the driver need not wait for the previous camera's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_), nullptr,
               GL_STREAM_DRAW);
  if (bytes > 0)
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), visible_.data());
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

void ScenePass::draw_list(const std::vector<Draw>& list) {
  static const eng::Material kDefault = [] {
    eng::Material m;
    m.color = Vec4(0.7f, 0.7f, 0.7f, 1.0f);
    return m;
  }();
  int bound_kind = -1;
  GLuint bound_program = 0;
  for (const Draw& d : list) {
    const Batch& b = *d.batch;
    const eng::Material& m = b.material ? *b.material : kDefault;
    const int k = static_cast<int>(b.kind);
    if (k != bound_kind) {
      glBindVertexArray(vao_[k]);
      glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
      bound_kind = k;
    }
    for (int c = 0; c < 4; ++c)
      glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                            reinterpret_cast<void*>((d.first * 16 + c * 4) * sizeof(float)));
    const GLuint tex = m.main_texture ? textures_->get(*m.main_texture, true) : 0;
    const MeshProgram& p = programs_[tex ? 1 : 0];
    if (p.id != bound_program) {
      glUseProgram(p.id);
      bound_program = p.id;
    }
    if (tex) {
      glBindTexture(GL_TEXTURE_2D, tex);
      glUniform2f(p.uv_scale, m.texture_scale.x, m.texture_scale.y);
    }
    glUniform4fv(p.color, 1, glm::value_ptr(m.color));
    glUniform1f(p.alpha, m.color.a);
    glUniform3fv(p.emission, 1, glm::value_ptr(m.emission));
    glUniform1i(p.unlit, m.unlit ? 1 : 0);
    glDrawArraysInstanced(GL_TRIANGLES, 0, vertex_count_[k], static_cast<GLsizei>(d.count));
  }
}

FrameStats ScenePass::draw(eng::Engine& engine, int width, int height, TextureCache& textures) {
  FrameStats stats;
  textures_ = &textures;
  const std::vector<eng::Camera*> cameras = engine.cameras();
  if (cameras.empty() || width <= 0 || height <= 0) return stats;
  collect(engine);
  stats.batches = static_cast<int>(batches_.size());
  stats.instances = static_cast<int>(matrices_.size() / 16);

  const eng::RenderSettings& rs = engine.render_settings();
  Vec3 light_dir(0, -1, 0), light_color(0);
  for (auto* l : engine.lights()) {
    light_dir = glm::normalize(l->transform().forward());
    light_color = l->color * l->intensity;
    break;
  }
  const Vec3 ambient = rs.ambient_color * rs.ambient_intensity;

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
    ++stats.cameras;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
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
    cull(view_proj, eye, opaque, transparent);
    for (const Draw& d : opaque) stats.drawn += static_cast<int>(d.count);
    for (const Draw& d : transparent) stats.drawn += static_cast<int>(d.count);

    // Without fog the fog starts beyond everything.
    const Vec2 fog_range =
        rs.fog ? Vec2(rs.fog_start, 1.0f / std::max(rs.fog_end - rs.fog_start, 1e-3f))
               : Vec2(1e30f, 0.0f);
    for (const MeshProgram& p : programs_) {
      glUseProgram(p.id);
      glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
      glUniform3fv(p.eye, 1, glm::value_ptr(eye));
      glUniform3fv(p.light_dir, 1, glm::value_ptr(light_dir));
      glUniform3fv(p.light_color, 1, glm::value_ptr(light_color));
      glUniform3fv(p.ambient, 1, glm::value_ptr(ambient));
      glUniform3fv(p.fog_color, 1, glm::value_ptr(rs.fog_color));
      glUniform2fv(p.fog_range, 1, glm::value_ptr(fog_range));
      glUniform1i(p.tex, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    draw_list(opaque);
    if (cam->clear_to_sky) draw_sky(rs, glm::inverse(view_proj), eye);
    if (!transparent.empty()) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      draw_list(transparent);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
  }
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  return stats;
}

}  // namespace render
