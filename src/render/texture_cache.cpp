#include "render/texture_cache.h"

namespace render {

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
    glGenerateMipmap(GL_TEXTURE_2D);
    e.mipmapped = true;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  e.mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  return e.id;
}

}  // namespace render
