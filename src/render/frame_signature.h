// A 64-bit digest of everything a frame would draw: the screen size, the cameras, the light,
// the scene settings, every mesh with its material and placement, every UI element and the ads
// overlay. Equal digests mean an identical picture, so a screen whose digest has not changed
// since it was last drawn need not be drawn again.
#pragma once

#include <cstdint>

#include "platform/engine.h"

namespace render {

std::uint64_t frame_signature(eng::Engine& engine, int width, int height);
// The digest of the 3D alone (cameras, lights, scene settings, meshes), whatever the UI shows.
std::uint64_t scene_signature(eng::Engine& engine);

}  // namespace render
