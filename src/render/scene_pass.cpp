#include "render/scene_pass.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/meshes.h"
#include "render/shader.h"

namespace render {

using eng::Mat4;
using eng::Vec3;
using eng::Vec4;

namespace {

const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_m0;
layout(location = 4) in vec4 a_m1;
layout(location = 5) in vec4 a_m2;
layout(location = 6) in vec4 a_m3;
uniform mat4 u_view_proj;
uniform vec2 u_uv_scale;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
void main() {
  mat4 m = mat4(a_m0, a_m1, a_m2, a_m3);
  vec4 world = m * vec4(a_pos, 1.0);
  // Inverse-transpose for a rotation times a scale, without a per-vertex inverse().
  vec3 s2 = vec3(dot(a_m0.xyz, a_m0.xyz), dot(a_m1.xyz, a_m1.xyz), dot(a_m2.xyz, a_m2.xyz));
  v_normal = mat3(m) * (a_normal / max(s2, vec3(1e-12)));
  v_world = world.xyz;
  v_uv = a_uv * u_uv_scale;
  gl_Position = u_view_proj * world;
}
)";

const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform int u_unlit;
uniform int u_textured;
uniform sampler2D u_tex;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_eye;
uniform int u_fog;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
out vec4 o_color;
void main() {
  vec4 base = u_color;
  if (u_textured == 1) base *= texture(u_tex, v_uv);
  vec3 c = base.rgb;
  if (u_unlit == 0) {
    vec3 n = normalize(v_normal);
    float lambert = max(dot(n, -u_light_dir), 0.0);
    c = base.rgb * (u_ambient + u_light_color * lambert) + u_emission;
  }
  if (u_fog == 1) {
    float dist = length(v_world - u_eye);
    float f = clamp((dist - u_fog_range.x) / max(u_fog_range.y - u_fog_range.x, 1e-3), 0.0, 1.0);
    c = mix(c, u_fog_color, f);
  }
  o_color = vec4(c, base.a);
}
)";

// A full-screen triangle; the view ray of each pixel picks the gradient colour.
const char* kSkyVertex = R"(#version 300 es
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 v_ndc;
uniform mat4 u_inv_view_proj;
uniform vec3 u_eye;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
out vec4 o_color;
void main() {
  vec4 far_point = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far_point.xyz / far_point.w - u_eye);
  float up = dir.y;
  vec3 c = up >= 0.0 ? mix(u_horizon, u_zenith, pow(up, 0.55))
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
  if (white_) glDeleteTextures(1, &white_);
  if (program_) glDeleteProgram(program_);
  if (sky_program_) glDeleteProgram(sky_program_);
}

bool ScenePass::init(std::string* error) {
  program_ = build_program(kMeshVertex, kMeshFragment, error);
  if (!program_) return false;
  sky_program_ = build_program(kSkyVertex, kSkyFragment, error);
  if (!sky_program_) return false;
  auto loc = [&](const char* n) { return glGetUniformLocation(program_, n); };
  u_view_proj_ = loc("u_view_proj");
  u_uv_scale_ = loc("u_uv_scale");
  u_color_ = loc("u_color");
  u_emission_ = loc("u_emission");
  u_unlit_ = loc("u_unlit");
  u_textured_ = loc("u_textured");
  u_tex_ = loc("u_tex");
  u_light_dir_ = loc("u_light_dir");
  u_light_color_ = loc("u_light_color");
  u_ambient_ = loc("u_ambient");
  u_eye_ = loc("u_eye");
  u_fog_ = loc("u_fog");
  u_fog_color_ = loc("u_fog_color");
  u_fog_range_ = loc("u_fog_range");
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

  // A 1x1 white texture stands in for "no texture" so the sampler is always valid.
  const std::uint32_t white = 0xFFFFFFFFu;
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

void ScenePass::collect(eng::Engine& engine) {
  struct Item {
    int kind;
    eng::Material* material;
    const eng::GameObject* object;
  };
  std::vector<Item> items;
  items.reserve(engine.object_count());
  for (const eng::GameObject* o : engine.objects()) {
    if (o->destroyed() || !o->active_in_hierarchy()) continue;
    for (const auto& c : o->components()) {
      auto* mr = dynamic_cast<eng::MeshRenderer*>(c.get());
      if (!mr || !mr->enabled()) continue;
      const int k = static_cast<int>(mr->kind);
      if (k < 0 || k >= kKinds) continue;
      items.push_back({k, mr->material, o});
    }
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.material != b.material ? a.material < b.material : a.kind < b.kind;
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
    GLuint tex = m.main_texture ? textures_->get(*m.main_texture) : 0;
    glBindTexture(GL_TEXTURE_2D, tex ? tex : white_);
    glUniform1i(u_textured_, tex ? 1 : 0);
    glUniform2f(u_uv_scale_, m.texture_scale.x, m.texture_scale.y);
    glUniform4fv(u_color_, 1, glm::value_ptr(m.color));
    glUniform3fv(u_emission_, 1, glm::value_ptr(m.emission));
    glUniform1i(u_unlit_, m.unlit ? 1 : 0);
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
  for (auto* l : engine.find_components<eng::Light>()) {
    if (!l->enabled()) continue;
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

    auto use_mesh_program = [&] {
      glUseProgram(program_);
      glUniformMatrix4fv(u_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
      glUniform3fv(u_eye_, 1, glm::value_ptr(eye));
      glUniform3fv(u_light_dir_, 1, glm::value_ptr(light_dir));
      glUniform3fv(u_light_color_, 1, glm::value_ptr(light_color));
      glUniform3fv(u_ambient_, 1, glm::value_ptr(ambient));
      glUniform1i(u_fog_, rs.fog ? 1 : 0);
      glUniform3fv(u_fog_color_, 1, glm::value_ptr(rs.fog_color));
      glUniform2f(u_fog_range_, rs.fog_start, rs.fog_end);
      glUniform1i(u_tex_, 0);
      glActiveTexture(GL_TEXTURE0);
    };
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    use_mesh_program();
    draw_list(opaque);
    if (cam->clear_to_sky) draw_sky(rs, glm::inverse(view_proj), eye);
    if (!transparent.empty()) {
      use_mesh_program();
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
