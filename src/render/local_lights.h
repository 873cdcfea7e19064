// The scene's lights as the mesh shaders take them: the sun (the first enabled directional
// light) and the few local lights (spots, points) that matter most for a camera.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace render {

struct Sun {
  bool on = false;
  eng::Vec3 direction{0.0f, -1.0f, 0.0f};  // travel direction, unit
  eng::Vec3 color{0.0f};                   // colour times intensity
};
// The first enabled directional light that is not night-only; with `moon`, the first night-only
// one instead: it lights the night (no shadow map) and does not make it day.
Sun find_sun(const std::vector<eng::Light*>& lights, bool moon = false);

// One local light packed for the shader: position and 1/range; spot direction and the cosine of
// the cone's outer edge (-2 for a point light, so every direction is inside); colour times
// intensity and the cosine of the inner edge.
struct PackedLight {
  eng::Vec4 pos, dir, color;
};

// The lights that reach into the view (their sphere of reach against the frustum planes),
// nearest to the eye first, at most `max`. Night-only lights are left out while the sun is on.
// `planes` are six frustum planes (xyz normal pointing in, w offset), as from frustum_planes().
std::vector<PackedLight> pick_local_lights(const std::vector<eng::Light*>& lights,
                                           const eng::Vec4 planes[6], eng::Vec3 eye, bool sun_on,
                                           int max);

// By night, when the lamps carry the light: the lights that add most to the ground the view
// shows (a grid of view rays onto the ground plane `ground_y`, each light's pool worked out as
// the shader does, with diminishing returns where pools overlap), chosen one at a time, at most
// `max`; lights that shine by day too (the bus's own headlights) keep their slots first. A light
// that only just made it is faded by how little it beats the best one left out, so a swap between
// frames is no jump.
std::vector<PackedLight> pick_night_lights(const std::vector<eng::Light*>& lights,
                                           const eng::Mat4& view_proj, eng::Vec3 eye,
                                           float ground_y, int max);

// Frustum planes of a view-projection matrix: left, right, bottom, top, near, far, normalised.
void frustum_planes(const eng::Mat4& view_proj, eng::Vec4 out[6]);

}  // namespace render
