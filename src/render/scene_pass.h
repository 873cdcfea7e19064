// The 3D part of a frame: for every camera in draw order, its viewport, the scene's meshes
// (instanced per (primitive, material) batch, culled to the camera's frustum and far clip), the
// sky gradient behind them, then transparent meshes; one directional light plus ambient, linear
// distance fog.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "render/gl.h"
#include "render/texture_cache.h"

namespace render {

struct FrameStats {
  int batches = 0;
  int instances = 0;  // meshes in the scene
  int drawn = 0;      // instance draws after culling, over all cameras
  int cameras = 0;
};

class ScenePass {
 public:
  ScenePass() = default;
  ~ScenePass();
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;

  bool init(std::string* error);
  // Draws into the bound framebuffer of width x height pixels.
  FrameStats draw(eng::Engine& engine, int width, int height, TextureCache& textures);

 private:
  // Instances of one (primitive, material) pair, contiguous in matrices_.
  struct Batch {
    eng::MeshKind kind;
    eng::Material* material;
    size_t first;
    size_t count;
    bool transparent;
  };
  // What one camera draws of a batch: its visible instances, contiguous in visible_.
  struct Draw {
    const Batch* batch;
    size_t first;
    size_t count;
    float distance;  // nearest (opaque) or farthest (transparent) instance from the eye
  };
  void collect(eng::Engine& engine);
  // Frustum culling and ordering for one camera: opaque front to back (cheap on fill-bound
  // software GL), transparent back to front. Fills visible_ and uploads it.
  void cull(const eng::Mat4& view_proj, eng::Vec3 eye, std::vector<Draw>& opaque,
            std::vector<Draw>& transparent);
  void draw_sky(const eng::RenderSettings& rs, const eng::Mat4& inv_view_proj, eng::Vec3 eye);
  void draw_list(const std::vector<Draw>& list);

  // One variant of the mesh program and its uniform locations.
  struct MeshProgram {
    GLuint id = 0;
    GLint view_proj = -1, uv_scale = -1, color = -1, emission = -1, unlit = -1, tex = -1,
          light_dir = -1, light_color = -1, ambient = -1, eye = -1, fog_color = -1, fog_range = -1,
          alpha = -1;
  };
  bool build(MeshProgram& p, bool textured, std::string* error);

  static constexpr int kKinds = 7;
  MeshProgram programs_[2];  // untextured, textured
  GLuint sky_program_ = 0;
  std::array<GLuint, kKinds> vao_{}, vbo_{};
  std::array<GLsizei, kKinds> vertex_count_{};
  GLuint instance_vbo_ = 0, sky_vao_ = 0;
  size_t instance_capacity_ = 0;
  GLint s_inv_view_proj_ = -1, s_eye_ = -1, s_zenith_ = -1, s_horizon_ = -1;

  std::vector<Batch> batches_;
  std::vector<float> matrices_;     // 16 floats per instance, batches contiguous
  std::vector<eng::Vec4> spheres_;  // bounding sphere per instance: centre, radius
  std::vector<float> visible_;      // the current camera's instances
  std::vector<size_t> order_;       // scratch
  TextureCache* textures_ = nullptr;
};

}  // namespace render
