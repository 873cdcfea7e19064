// A small PNG writer for screenshots: 8-bit RGBA, zlib-compressed, per-row filter picked by the
// usual least-sum-of-absolute-differences rule (none, sub or up).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

// Encodes width x height RGBA pixels, rows top to bottom.
std::vector<std::uint8_t> encode_png(int width, int height, const std::uint8_t* rgba);
// Writes the file; false (and *error) when it cannot be written.
bool write_png(const std::string& path, int width, int height, const std::uint8_t* rgba,
               std::string* error);

}  // namespace render
