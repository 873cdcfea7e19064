// What one frame asked of the GPU, against a phone's budgets: draw calls, triangles, program
// switches, texture binds (the shadow map's, the stretch's and the UI's included), and, on frames
// that measure it, the 3D's overdraw: the fragments shaded per pixel of the 3D target, counted
// by a debug pass that adds one per fragment passing the depth test (what a GPU with early depth
// rejection shades) into an off-screen target; the sky or clear colour counts as one.
#pragma once

namespace render {

struct FrameBudget {
  int draws = 0;
  int scene_draws = 0;  // of them, the 3D's (shadow map, meshes, blobs, sky)
  long triangles = 0;
  int programs = 0;
  int textures = 0;
  float overdraw = -1.0f;  // mean; -1 on a frame that did not measure it
  int overdraw_max = -1;

  // The worse of each figure.
  void worst_of(const FrameBudget& o) {
    if (o.draws > draws) draws = o.draws;
    if (o.scene_draws > scene_draws) scene_draws = o.scene_draws;
    if (o.triangles > triangles) triangles = o.triangles;
    if (o.programs > programs) programs = o.programs;
    if (o.textures > textures) textures = o.textures;
    if (o.overdraw > overdraw) overdraw = o.overdraw;
    if (o.overdraw_max > overdraw_max) overdraw_max = o.overdraw_max;
  }
  void add(int d, long tris) {
    draws += d;
    triangles += tris;
  }
};

}  // namespace render
