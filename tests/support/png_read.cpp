#include "support/png_read.h"

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

namespace rt {

namespace {

std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
         p[3];
}

int paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

Image decode_png(const std::vector<std::uint8_t>& bytes, std::string* error) {
  static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  auto fail = [&](const std::string& m) {
    if (error) *error = m;
    return Image{};
  };
  if (bytes.size() < 8 || !std::equal(sig, sig + 8, bytes.begin())) return fail("not a PNG");
  size_t pos = 8;
  int width = 0, height = 0, channels = 0;
  std::vector<std::uint8_t> idat;
  bool ended = false;
  while (pos + 12 <= bytes.size()) {
    const std::uint32_t len = be32(&bytes[pos]);
    if (pos + 12 + len > bytes.size()) return fail("truncated chunk");
    const std::string type(reinterpret_cast<const char*>(&bytes[pos + 4]), 4);
    const std::uint8_t* data = &bytes[pos + 8];
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, &bytes[pos + 4], len + 4);
    if (crc != be32(data + len)) return fail("bad CRC in " + type);
    if (type == "IHDR") {
      width = static_cast<int>(be32(data));
      height = static_cast<int>(be32(data + 4));
      if (data[8] != 8 || data[12] != 0) return fail("unsupported depth or interlace");
      channels = data[9] == 6 ? 4 : data[9] == 2 ? 3 : 0;
      if (!channels) return fail("unsupported colour type");
    } else if (type == "IDAT") {
      idat.insert(idat.end(), data, data + len);
    } else if (type == "IEND") {
      ended = true;
      break;
    }
    pos += 12 + len;
  }
  if (!ended || width <= 0 || height <= 0) return fail("missing IHDR or IEND");
  const size_t stride = static_cast<size_t>(width) * channels;
  std::vector<std::uint8_t> raw((stride + 1) * static_cast<size_t>(height));
  uLongf raw_len = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &raw_len, idat.data(), static_cast<uLong>(idat.size())) != Z_OK ||
      raw_len != raw.size())
    return fail("bad image data");
  Image img;
  img.width = width;
  img.height = height;
  img.rgba.resize(static_cast<size_t>(width) * height * 4);
  std::vector<std::uint8_t> prev(stride, 0), cur(stride);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* line = &raw[(stride + 1) * static_cast<size_t>(y)];
    const int filter = line[0];
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= static_cast<size_t>(channels) ? cur[i - channels] : 0, b = prev[i],
                c = i >= static_cast<size_t>(channels) ? prev[i - channels] : 0;
      int pred = 0;
      switch (filter) {
        case 0:
          pred = 0;
          break;
        case 1:
          pred = a;
          break;
        case 2:
          pred = b;
          break;
        case 3:
          pred = (a + b) / 2;
          break;
        case 4:
          pred = paeth(a, b, c);
          break;
        default:
          return fail("bad filter");
      }
      cur[i] = static_cast<std::uint8_t>(line[1 + i] + pred);
    }
    for (int x = 0; x < width; ++x)
      for (int ch = 0; ch < 4; ++ch)
        img.rgba[(static_cast<size_t>(y) * width + x) * 4 + ch] =
            ch < channels ? cur[static_cast<size_t>(x) * channels + ch] : 255;
    prev = cur;
  }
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
  std::set<int> seen;
  for (size_t i = 0; i + 3 < img.rgba.size(); i += 4)
    seen.insert((img.rgba[i] >> 4) << 8 | (img.rgba[i + 1] >> 4) << 4 | (img.rgba[i + 2] >> 4));
  return static_cast<int>(seen.size());
}

double fraction_different(const Image& a, const Image& b, int tolerance) {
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
