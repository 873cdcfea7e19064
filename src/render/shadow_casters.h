// What the shadow map's casters are this frame, for reusing the map: a digest of their
// placements (a map drawn for the same digest is still right, however long ago) and the box
// they fill. A small set of casters (a showroom) fits inside one map: the map is then laid
// around them rather than around the moving view, so a camera circling a still scene never
// makes it draw again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine.h"

namespace render {

struct CasterSet {
  std::uint64_t digest = 0;
  eng::Vec3 lo{0.0f}, hi{0.0f};  // world box of every caster (unit primitives as placed)
  bool any = false;

  void add(const float* matrix);  // 16 floats, column-major, of a unit primitive
  // Whether every caster lies inside a map `extent` metres a side, whatever the sun's angle.
  bool fits(float extent) const;
  eng::Vec3 centre() const { return (lo + hi) * 0.5f; }
};

// The camera the shadow map is laid around: the one with the largest viewport.
const eng::Camera* main_camera(const std::vector<eng::Camera*>& cameras);

}  // namespace render
