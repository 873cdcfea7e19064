// Unit primitives for the renderer, flat shaded: every triangle carries its own face normal, which
// gives the faceted low-poly look and needs no smoothing groups.
//
// Sizes follow the engine's MeshRenderer: box 1x1x1 and sphere 1 across, centred on the origin;
// cylinder, cone and capsule 1 wide and 1 tall along Y, centred (the cone's apex at +Y); plane 1x1
// in XZ at y = 0 facing +Y; wedge a 1x1x1 ramp whose top rises from y = -0.5 at z = +0.5 to
// y = +0.5 at z = -0.5 (it climbs towards -Z, the forward direction).
#pragma once

#include <vector>

#include "platform/engine.h"

namespace render {

struct Vertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
};

// Triangles (three vertices each), counter-clockwise seen from outside.
std::vector<Vertex> build_mesh(eng::MeshKind kind);

// A point strictly inside the shape (for orientation checks).
eng::Vec3 interior_point(eng::MeshKind kind);

}  // namespace render
