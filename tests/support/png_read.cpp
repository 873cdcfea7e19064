/*
 * Turns PNG bytes into 8-bit RGBA pixels and measures the result. read_png loads a whole file and
 * passes it to decode_png, which reports a failure as an empty image plus a message if the caller
 * gave a place for it. The two measuring functions work on red, green and blue and ignore alpha.
 */
#include "support/png_read.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>

// The decoder is built here, private to this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace rt {

Image decode_png(const std::vector<std::uint8_t>& bytes, std::string* error) {
  static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  auto fail = [&](const std::string& m) {
    if (error) *error = m;
    return Image{};
  };
  if (bytes.size() < 8 || !std::equal(sig, sig + 8, bytes.begin())) return fail("not a PNG");
  // stb_image takes the length as an int, so this check keeps the cast below from changing it.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return fail("too big");
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count.
  stbi_uc* px =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!px) return fail(std::string("bad PNG: ") + stbi_failure_reason());
  Image img;
  img.width = w;
  img.height = h;
  img.rgba.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(px);
  return img;
}

Image read_png(const std::string& path, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = "cannot open " + path;
    return {};
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
  return decode_png(bytes, error);
}

int distinct_colors(const Image& img) {
  // Four bits per channel form one 12-bit key: (255, 128, 16) becomes 0xF81.
  std::set<int> seen;
  for (size_t i = 0; i + 3 < img.rgba.size(); i += 4)
    seen.insert((img.rgba[i] >> 4) << 8 | (img.rgba[i + 1] >> 4) << 4 | (img.rgba[i + 2] >> 4));
  return static_cast<int>(seen.size());
}

double fraction_different(const Image& a, const Image& b, int tolerance) {
  // Images that cannot be compared count as wholly different, even two empty ones, which also
  // avoids dividing by zero.
  if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 1.0;
  size_t diff = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
        ++diff;
        break;
      }
  return static_cast<double>(diff) / static_cast<double>(a.rgba.size() / 4);
}

}  // namespace rt
