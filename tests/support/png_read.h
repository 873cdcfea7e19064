// Reads PNG files (through stb_image) for checks in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom
  bool ok() const { return width > 0 && height > 0; }
  const std::uint8_t* at(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                 4];
  }
};

// An empty image (ok() false) and *error when the file is not a PNG stb_image can read.
Image read_png(const std::string& path, std::string* error);
Image decode_png(const std::vector<std::uint8_t>& bytes, std::string* error);

// Number of distinct colours (quantised to 4 bits per channel) in the image.
int distinct_colors(const Image& img);
// Fraction of pixels that differ by more than `tolerance` in any channel.
double fraction_different(const Image& a, const Image& b, int tolerance);

}  // namespace rt
