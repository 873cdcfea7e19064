#include "render/png.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// stb's own deflate is several times larger on flat screenshots; zlib's is what PNG readers
// expect anyway. Returns a malloc'd buffer, freed by stb.
unsigned char* zlib_compress(unsigned char* data, int data_len, int* out_len, int /*quality*/) {
  uLongf size = compressBound(static_cast<uLong>(data_len));
  auto* out = static_cast<unsigned char*>(std::malloc(size));
  if (!out) return nullptr;
  if (compress2(out, &size, data, static_cast<uLong>(data_len), 6) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *out_len = static_cast<int>(size);
  return out;
}

}  // namespace

// The encoder is built here, private to this file.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STBIW_ZLIB_COMPRESS zlib_compress
#include <stb_image_write.h>

namespace render {

namespace {

void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

bool fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

// A new file beside the target, created exclusively: whatever already sits at a name we try
// (a stale part file, a planted link) is left alone and the next name is tried.
int create_part_file(const std::string& path, std::string* part) {
  for (int i = 0; i < 100; ++i) {
    *part = i == 0 ? path + ".part" : path + "." + std::to_string(i) + ".part";
    const int fd =
        ::open(part->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool write_all(int fd, const std::vector<std::uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> encode_png(int width, int height, const std::uint8_t* rgba) {
  std::vector<std::uint8_t> out;
  if (width <= 0 || height <= 0 || !rgba) return out;
  if (!stbi_write_png_to_func(append, &out, width, height, 4, rgba, width * 4)) out.clear();
  return out;
}

bool write_png(const std::string& path, int width, int height, const std::uint8_t* rgba,
               std::string* error) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return fail(error, "cannot write " + path + ": it exists and is not a regular file");
  const std::vector<std::uint8_t> bytes = encode_png(width, height, rgba);
  if (bytes.empty()) return fail(error, "cannot encode " + path);
  // Written beside the target and renamed over it, so a reader never sees half a file.
  std::string part;
  const int fd = create_part_file(path, &part);
  if (fd < 0) return fail(error, "cannot open " + path + ": " + std::strerror(errno));
  const bool written = write_all(fd, bytes);
  const int write_errno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(part.c_str(), path.c_str()) != 0) {
    const int e = !written ? write_errno : errno;
    ::unlink(part.c_str());
    return fail(error, "cannot write " + path + ": " + std::strerror(e));
  }
  return true;
}

}  // namespace render
