// What the renderer's own GL objects hold, by the sizes it asks the driver for (a driver may pad
// them or keep more of its own): the game's share of a phone's graphics memory.
#pragma once

#include <cstddef>

namespace render {

struct GpuMemory {
  size_t textures = 0;  // pictures, with their mipmaps
  size_t text = 0;      // the UI's words
  size_t targets = 0;   // the off-screen 3D target and the shadow map
  size_t buffers = 0;   // meshes and the per-draw instance data
  size_t total() const { return textures + text + targets + buffers; }
};

}  // namespace render
