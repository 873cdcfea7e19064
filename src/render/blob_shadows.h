// The cheap shadows: a soft dark ellipse on the ground under every small object that stands on
// it (people, vehicles and their wheels, props), sized and turned like the object's footprint.
// Used where the shadow map is not (low quality, and at night when there is no sun to map).
#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine.h"

namespace render {

// Appends to `out` one plane-mesh matrix (16 floats) per instance of `matrices` (16 floats each,
// unit primitives) that takes a blob: standing within a metre of the ground, shorter than a
// lamp post, with a footprint no wider than a bus, and not flat itself (road paint, planes).
// The blob lies just above the object's lowest point.
void blob_matrices(const float* matrices, std::size_t count, std::vector<float>& out);

}  // namespace render
