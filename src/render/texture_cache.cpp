#include "render/texture_cache.h"

#include <algorithm>
#include <vector>

namespace render {

namespace {

// The mip chain made on the CPU with a 2x2 box filter (odd edges clamp): the textures are small,
// and a driver's glGenerateMipmap compiles a blit program of its own on first use, a long frame
// on software GL.
void upload_mips(const std::uint32_t* base, int w, int h) {
  std::vector<std::uint32_t> src(base, base + static_cast<size_t>(w) * static_cast<size_t>(h)), dst;
  for (int level = 1; w > 1 || h > 1; ++level) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    dst.resize(static_cast<size_t>(nw) * static_cast<size_t>(nh));
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x) {
        const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        const std::uint32_t p[4] = {
            src[static_cast<size_t>(y0 * w + x0)], src[static_cast<size_t>(y0 * w + x1)],
            src[static_cast<size_t>(y1 * w + x0)], src[static_cast<size_t>(y1 * w + x1)]};
        std::uint32_t out = 0;
        for (int c = 0; c < 32; c += 8) {
          std::uint32_t sum = 2;  // rounds to nearest
          for (std::uint32_t v : p) sum += (v >> c) & 0xffu;
          out |= (sum / 4) << c;
        }
        dst[static_cast<size_t>(y * nw + x)] = out;
      }
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, dst.data());
    src.swap(dst);
    w = nw;
    h = nh;
  }
}

}  // namespace

TextureCache::~TextureCache() {
  for (auto& [t, e] : entries_) glDeleteTextures(1, &e.id);
}

GLuint TextureCache::get(const eng::Texture& t, bool mipmaps) {
  const size_t pixels = static_cast<size_t>(t.width) * static_cast<size_t>(t.height);
  if (t.width <= 0 || t.height <= 0 || t.rgba.size() < pixels) return 0;
  Entry& e = entries_[&t];
  const bool fresh = e.id && e.version == t.version && e.width == t.width && e.height == t.height;
  if (fresh && (e.mipmapped || !mipmaps)) return e.id;
  if (!e.id) glGenTextures(1, &e.id);
  glBindTexture(GL_TEXTURE_2D, e.id);
  if (!fresh) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    e.version = t.version;
    e.width = t.width;
    e.height = t.height;
    e.mipmapped = false;
  }
  // Pixels changed: the old mip levels are stale, so a mipmapped texture gets new ones.
  if (mipmaps || e.mipmapped) {
    upload_mips(t.rgba.data(), t.width, t.height);
    e.mipmapped = true;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  e.mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  return e.id;
}

}  // namespace render
