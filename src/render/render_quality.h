// How much of the lighting a frame draws, chosen by the integer under "render_quality" in the
// store (read every frame; an absent key reads 0):
//   0  default: the sun's shadow map, 1024 texels over 80 m around the view, its edge softened
//      by the driver's 2x2 compare filter, drawn every second frame; four local lights;
//      blob shadows at night. Chosen for 60 frames a second at 1280x720 on software GL
//      (bench/render measures it).
//   1  low: blob shadows only, two local lights (slow phones; taken by itself while the key is
//      absent when a level runs over its budget at the lowest render scale: RenderScale).
//   2  high: a 2048-texel map over 120 m, four filtered taps a pixel (a wider soft edge),
//      eight local lights.
// Any other value counts as the default.
#pragma once

namespace render {

inline constexpr const char* kQualityKey = "render_quality";

struct Quality {
  bool shadow_map = true;
  int map_size = 1024;
  float map_extent = 80.0f;  // metres a side
  int shadow_taps = 1;       // compared taps per pixel, each filtered 2x2 by the driver: 1 or 4
  int max_lights = 4;        // local lights per camera (each costs about as much as the rest)
  // The map is drawn afresh every this many frames (sooner after a camera cut); in between the
  // last one serves, so only moving things' shadows lag, by a frame.
  int shadow_every = 2;
};

inline Quality quality_for(int stored) {
  Quality q;
  if (stored == 1) {
    q.shadow_map = false;
    q.max_lights = 2;
  } else if (stored == 2) {
    q.max_lights = 8;
    q.map_size = 2048;
    q.map_extent = 120.0f;
    q.shadow_taps = 4;
    q.shadow_every = 1;
  }
  return q;
}

}  // namespace render
