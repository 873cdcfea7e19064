// PNG files for screenshots: 8-bit RGBA through stb_image_write, written so that a reader never
// sees half a file and nothing but a regular file at the target is ever replaced.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

// Encodes width x height RGBA pixels, rows top to bottom; empty when it cannot.
std::vector<std::uint8_t> encode_png(int width, int height, const std::uint8_t* rgba);
// Writes the file; false (and *error naming the file) when it cannot be written, or when
// something other than a regular file is at `path`.
bool write_png(const std::string& path, int width, int height, const std::uint8_t* rgba,
               std::string* error);

}  // namespace render
