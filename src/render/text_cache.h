// Text through SDL2_ttf: one texture per distinct string, size, weight, wrap width and
// alignment, kept while it is drawn and dropped a few seconds after it was last used (so a ticking
// counter does not pile up textures).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/engine.h"
#include "render/gl.h"

typedef struct _TTF_Font TTF_Font;

namespace render {

// A text's texture holds only coverage (GL_R8); this swizzle on the bound texture reads it as
// white with that alpha.
void set_text_swizzle();

struct TextImage {
  GLuint texture = 0;
  int width = 0, height = 0;          // pixels of text
  int tex_width = 0, tex_height = 0;  // the texture's, a row or column more where needed
};

class TextCache {
 public:
  // Reads the font from assets_dir/fonts (the game ships it; an empty dir means the APK's assets).
  explicit TextCache(std::string assets_dir);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // False when SDL_ttf or the font cannot be loaded; text is then not drawn.
  bool init(std::string* error);
  // The image of `text` at `px` pixels, wrapped to `wrap_px` (0 = only at newlines); nullptr for
  // empty text or when no font is loaded.
  const TextImage* get(const std::string& text, int px, bool bold, int wrap_px,
                       eng::TextAlign align);
  // Width in pixels of one line of text (0 without a font).
  int line_width(const std::string& text, int px, bool bold);
  // Call once a frame: drops images not used for a while.
  void end_frame();
  size_t cached() const { return images_.size(); }
  // What the cached images' GL textures hold.
  size_t bytes() const;

 private:
  TTF_Font* font(int px, bool bold);
  using Key = std::tuple<std::string, int, bool, int, int>;
  struct Entry {
    TextImage image;
    std::uint64_t last_used = 0;
  };
  using WidthKey = std::tuple<std::string, int, bool>;
  struct Width {
    int px = -1;  // not measured yet
    std::uint64_t last_used = 0;
  };
  struct Face {
    TTF_Font* font = nullptr;
    int px = 0;  // the size it is set to
    bool failed = false;
  };
  std::string assets_dir_;
  std::string regular_path_, bold_path_;
  bool ready_ = false;
  bool ttf_started_ = false;
  std::uint64_t frame_ = 0;
  Face faces_[2];  // regular, bold
  std::map<Key, Entry> images_;
  std::map<WidthKey, Width> widths_;
};

}  // namespace render
