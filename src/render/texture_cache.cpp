#include "render/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace render {

namespace {

// The mip chain made on the CPU with a 2x2 box filter (odd edges clamp): the textures are small,
// and a driver's glGenerateMipmap compiles a blit program of its own on first use, a long frame
// on software GL. Returns the bytes of the levels below the base.
size_t upload_mips(const std::uint32_t* base, int w, int h) {
  size_t bytes = 0;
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
    bytes += dst.size() * sizeof(std::uint32_t);
    src.swap(dst);
    w = nw;
    h = nh;
  }
  return bytes;
}

int next_power_of_two(int n) {
  int p = 1;
  while (p < n) p *= 2;
  return p;
}

// The picture resampled (bilinear, wrapping as the texture repeats) to w x h.
std::vector<std::uint32_t> stretched(const std::vector<std::uint32_t>& src, int sw, int sh, int w,
                                     int h) {
  std::vector<std::uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
  auto at = [&](int x, int y) {
    x = (x % sw + sw) % sw;
    y = (y % sh + sh) % sh;
    return src[static_cast<size_t>(y) * static_cast<size_t>(sw) + static_cast<size_t>(x)];
  };
  for (int y = 0; y < h; ++y) {
    const float fy =
        (static_cast<float>(y) + 0.5f) * static_cast<float>(sh) / static_cast<float>(h) - 0.5f;
    const int y0 = static_cast<int>(std::floor(fy));
    const float ty = fy - static_cast<float>(y0);
    for (int x = 0; x < w; ++x) {
      const float fx =
          (static_cast<float>(x) + 0.5f) * static_cast<float>(sw) / static_cast<float>(w) - 0.5f;
      const int x0 = static_cast<int>(std::floor(fx));
      const float tx = fx - static_cast<float>(x0);
      const std::uint32_t p[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
      std::uint32_t v = 0;
      for (int c = 0; c < 32; c += 8) {
        auto ch = [&](int i) { return static_cast<float>((p[i] >> c) & 0xffu); };
        const float top = ch(0) + (ch(1) - ch(0)) * tx, bottom = ch(2) + (ch(3) - ch(2)) * tx;
        v |= static_cast<std::uint32_t>(std::lround(top + (bottom - top) * ty)) << c;
      }
      out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = v;
    }
  }
  return out;
}

}  // namespace

bool power_of_two(int n) {
  return n > 0 && (n & (n - 1)) == 0;
}

int off_power_of_two(int n) {
  return power_of_two(n) ? n + 1 : n;
}

TextureCache::~TextureCache() {
  for (auto& [t, e] : entries_) glDeleteTextures(1, &e.id);
}

size_t TextureCache::bytes() const {
  size_t n = 0;
  for (const auto& [t, e] : entries_) n += e.bytes;
  return n;
}

GLuint TextureCache::get(const eng::Texture& t, bool mipmaps) {
  const size_t pixels = static_cast<size_t>(t.width) * static_cast<size_t>(t.height);
  if (t.width <= 0 || t.height <= 0 || t.rgba.size() < pixels) return 0;
  Entry& e = entries_[&t];
  const bool fresh = e.id && e.version == t.version && e.width == t.width && e.height == t.height;
  if (fresh && (e.mipmapped || !mipmaps)) return e.id;
  if (!e.id) glGenTextures(1, &e.id);
  glBindTexture(GL_TEXTURE_2D, e.id);
  // Pixels changed: a mipmapped texture stays mipmapped, with new levels.
  const bool mipmapped = mipmaps || e.mipmapped;
  // A mipmapped texture goes up at a power-of-two size: a software rasteriser compiles its
  // repeat-and-filter code for other sizes apart, a program more per material for a picture
  // or two (the route number, the stop's lettering).
  int w = t.width, h = t.height;
  std::vector<std::uint32_t> resized;
  const std::uint32_t* px = t.rgba.data();
  if (mipmapped && (!power_of_two(w) || !power_of_two(h))) {
    resized = stretched(t.rgba, w, h, next_power_of_two(w), next_power_of_two(h));
    w = next_power_of_two(w);
    h = next_power_of_two(h);
    px = resized.data();
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  e.bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * sizeof(std::uint32_t);
  if (mipmapped) e.bytes += upload_mips(px, w, h);
  e.version = t.version;
  e.width = t.width;
  e.height = t.height;
  e.mipmapped = mipmapped;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  return e.id;
}

}  // namespace render
