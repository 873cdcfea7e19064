// GL copies of the registry's textures, re-uploaded when a texture's version changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "platform/engine.h"
#include "render/gl.h"

namespace render {

// A software rasteriser compiles a shader variant of its own for each mix of power-of-two and
// other sides among the textures a draw samples. The UI's texts and the scene's off-screen
// target always have sides that are not powers of two, so that they share one variant.
bool power_of_two(int n);
// n, or one more where n is a power of two.
int off_power_of_two(int n);

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The GL texture for t, or 0 when it has no pixels (draw untextured). Mipmaps are made on the
  // first use that asks for them (textures repeated across the world); UI sprites drawn near
  // 1:1 skip them, which keeps a big splash picture's first upload cheap.
  GLuint get(const eng::Texture& t, bool mipmaps);
  // What the GL copies hold, mipmaps included.
  size_t bytes() const;

 private:
  struct Entry {
    GLuint id = 0;
    std::uint64_t version = 0;
    int width = 0, height = 0;
    bool mipmapped = false;
    size_t bytes = 0;  // as uploaded: a power-of-two size where mipmapped
  };
  std::unordered_map<const eng::Texture*, Entry> entries_;
};

}  // namespace render
