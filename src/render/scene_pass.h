// The 3D part of a frame: the sun's shadow map around the main camera's view, then for every
// camera in draw order its viewport, the scene's meshes (instanced per (primitive, material)
// batch, culled to the camera's frustum and far clip), blob shadows where the map is not, the sky
// gradient behind them, then transparent meshes. Light: a hemisphere ambient with a bounce from
// the side away from the sun, the sun with its shadow, the nearest local lights per fragment,
// emission (and night emission while no sun shines), linear distance fog. Draws into whatever
// framebuffer and viewport the caller has bound.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "render/frame_budget.h"
#include "render/gl.h"
#include "render/local_lights.h"
#include "render/render_quality.h"
#include "render/shadow_map.h"
#include "render/texture_cache.h"

namespace render {

struct FrameStats {
  int batches = 0;
  int instances = 0;  // meshes in the scene
  int drawn = 0;      // instance draws after culling, over all cameras
  int cameras = 0;
  int shadow_casters = 0;  // instances drawn into the shadow map
  int blobs = 0;           // blob shadows drawn, over all cameras
  int local_lights = 0;    // local lights of the last camera
};

// Hemisphere ambient: the scene's ambient colour times its intensity from the sky, a dimmer and
// warmer share from the ground, and a weak bounce of the sun from the side away from it.
struct Ambient {
  eng::Vec3 sky, ground, fill;
};
Ambient hemisphere_ambient(const eng::RenderSettings& rs, const Sun& sun);

class ScenePass {
 public:
  ScenePass() = default;
  ~ScenePass();
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;

  bool init(std::string* error);
  // Draws into the bound framebuffer of width x height pixels; `clip` (x, y, w, h in its pixels,
  // GL's bottom-left origin) limits every camera's pixels to what can be seen (no limit when w is
  // negative).
  FrameStats draw(eng::Engine& engine, int width, int height, TextureCache& textures,
                  eng::Vec4 clip = eng::Vec4(0, 0, -1, -1));
  // Mesh program variants built so far, of the night's (graded) or the day's.
  int programs_built(bool night) const;
  // Deletes the night's or the day's variants (the day's two plain ones stay: every draw can
  // fall back on them); they are built again on first use.
  void drop_programs(bool night);
  // Draws, triangles, program switches and texture binds of the passes since the last reset.
  const FrameBudget& budget() const { return budget_; }
  void reset_budget() { budget_ = {}; }
  // The low quality in place of the default one (the player chose none): a slow device.
  void set_auto_low(bool on) { auto_low_ = on; }
  // Counting mode (the overdraw pass): every fragment that passes the depth test adds one to the
  // bound target's red channel; no sky, no shading. False when its program does not build.
  bool set_counting(bool on);
  // What the meshes' and the instance data's buffers hold, and the shadow map.
  size_t buffer_bytes() const;
  size_t shadow_bytes() const { return shadow_.bytes(); }

 private:
  // Instances of one (primitive, material) pair, contiguous in matrices_.
  struct Batch {
    eng::MeshKind kind;
    eng::Material* material;
    size_t first;
    size_t count;
    bool transparent;
    bool casts;  // opaque, lit, and its renderers cast shadows
  };
  // What one camera draws of a batch: its visible instances, contiguous in visible_.
  struct Draw {
    const Batch* batch;
    size_t first;
    size_t count;
    float distance;   // nearest (opaque) or farthest (transparent) instance from the eye
    unsigned lights;  // bit i: local light i reaches one of its instances
  };
  void collect(eng::Engine& engine);
  // Frustum culling and ordering for one camera: opaque front to back (cheap on fill-bound
  // software GL), transparent back to front. Fills visible_ and uploads it.
  // With casters_only, only shadow casters, in any order. Marks which of locals_ reach each draw.
  void cull(const eng::Vec4 planes[6], eng::Vec3 eye, std::vector<Draw>& opaque,
            std::vector<Draw>& transparent, bool casters_only = false);
  void upload(const std::vector<float>& matrices);
  void bind_instances(int kind, size_t first);
  // Returns the sun's texture-space matrix, or nothing drawn (false).
  bool draw_shadow_map(const std::vector<eng::Camera*>& cameras, int width, int height,
                       const Sun& sun, const Quality& q, eng::Mat4* shadow_vp, FrameStats& stats);
  int draw_blobs(const eng::Mat4& view_proj, eng::Vec3 eye, eng::Vec2 fog_range, float strength);
  // Builds the blob program on first use; false when the driver refuses it.
  bool blob_program();
  void draw_sky(const eng::RenderSettings& rs, const eng::Mat4& inv_view_proj, eng::Vec3 eye);
  void draw_list(const std::vector<Draw>& list, bool night);

  // One variant of the mesh program and its uniform locations.
  struct MeshProgram {
    GLuint id = 0;
    bool failed = false;
    GLint view_proj = -1, uv_scale = -1, color = -1, emission = -1, unlit = -1, tex = -1,
          light_dir = -1, light_color = -1, sky = -1, ground = -1, fill = -1, eye = -1,
          fog_color = -1, fog_range = -1, alpha = -1, shadow_vp = -1, shadow_offset = -1,
          shadow_map = -1, shadow_texel = -1, lpos = -1, ldir = -1, lcol = -1, emission_map = -1,
          has_emission_map = -1;
    std::uint64_t camera = 0;  // the camera pass whose uniforms it holds
    unsigned lights = ~0u;     // the subset of locals_ it holds
  };
  // Variants: textured or not, shadow taps (none, 1, 4), local light slots (0, 2, 4, 6, 8), day
  // or night (the night's grade; its taps are always none).
  static constexpr int kTapVariants = 3, kSlotVariants = 5;
  static constexpr int kVariants = 2 * 2 * kTapVariants * kSlotVariants;
  bool build(MeshProgram& p, int variant, std::string* error);
  // Built on first use (compiling every variant up front would delay the first frame);
  // nullptr when the driver refuses it.
  MeshProgram* program(int variant);
  // The variant a draw takes (src/render/mesh_programs.cpp lays them out), and the light slots
  // it has for `lights` local lights.
  MeshProgram* program_for(bool textured, int taps, int lights, bool night);
  static int light_slots(int lights);
  // Binds p and gives it the current camera's uniforms if it lacks them.
  void use(MeshProgram& p);
  // The lights of `mask` (bits over locals_) into p's `slots`, the rest empty.
  void upload_lights(MeshProgram& p, unsigned mask, int slots);

  // Texture units: the main texture (0), the shadow map, the emission map.
  static constexpr GLint kShadowUnit = 1, kEmissionUnit = 2;
  static constexpr int kKinds = 7;
  std::array<MeshProgram, kVariants> programs_;
  // The current camera pass, as the mesh programs take it.
  struct CameraState {
    std::uint64_t serial = 0;
    eng::Mat4 view_proj{1.0f}, shadow_vp{1.0f};
    eng::Vec3 eye{0.0f}, light_dir{0, -1, 0}, light_color{0.0f}, fog_color{0.0f};
    eng::Vec2 fog_range{0.0f};
    Ambient ambient{};
    float shadow_offset = 0.0f, shadow_texel = 1.0f;
    int taps = 0;         // 0, 1 or 4
    bool graded = false;  // a moonlit night: the night's variants
  } camera_;
  std::vector<PackedLight> locals_;
  GLuint sky_program_ = 0;
  std::array<GLuint, kKinds> vao_{}, vbo_{};
  std::array<GLsizei, kKinds> vertex_count_{};
  GLuint instance_vbo_ = 0, sky_vao_ = 0;
  size_t instance_capacity_ = 0;
  // Points the instance attributes (the bound vertex array's) at instance `first`.
  void point_instances(size_t first);
  GLint s_inv_view_proj_ = -1, s_eye_ = -1, s_zenith_ = -1, s_horizon_ = -1;
  GLuint blob_program_ = 0;
  bool blob_failed_ = false;
  GLint b_view_proj_ = -1, b_strength_ = -1, b_eye_ = -1, b_fog_range_ = -1;
  ShadowMap shadow_;
  eng::Material plain_;  // white: plain materials' meshes, tinted each by its own colour
  FrameBudget budget_;
  GLuint count_program_ = 0;
  GLint c_view_proj_ = -1;
  bool counting_ = false, count_failed_ = false;
  bool auto_low_ = false;
  // A primitive's draw of n instances, counted into budget_.
  void count_draw(int kind, size_t n);
  // What the shadow map holds, so a following frame may use it again.
  struct ShadowCache {
    bool valid = false;
    int age = 0;  // frames it has served since it was drawn
    int size = 0;
    float extent = 0.0f;
    eng::Vec3 sun{0.0f}, focus{0.0f};
    eng::Mat4 texture_vp{1.0f};
    std::uint64_t casters = 0;  // digest of the casters it was drawn for (CasterSet)
  } shadow_cache_;
  std::vector<float> blobs_;  // blob matrices of the frame

  std::vector<Batch> batches_;
  std::vector<float> matrices_;                    // 16 floats per instance, batches contiguous
  std::vector<eng::Vec4> spheres_;                 // bounding sphere per instance: centre, radius
  std::vector<float> visible_;                     // the current camera's instances
  std::vector<float> grouped_;                     // the shadow casters, by primitive
  std::vector<size_t> order_;                      // scratch
  std::vector<unsigned> masks_;                    // scratch: local lights reaching each of order_
  std::vector<std::pair<unsigned, size_t>> runs_;  // scratch: (lights, instance)
  TextureCache* textures_ = nullptr;
};

}  // namespace render
