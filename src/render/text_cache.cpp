#include "render/text_cache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "render/texture_cache.h"

namespace render {

namespace {

constexpr std::uint64_t kKeepFrames = 180;  // about three seconds at 60 fps
constexpr int kMinPx = 4, kMaxPx = 400;

// Through SDL_RWops: on Android a relative path names a file inside the APK.
bool readable(const std::string& path) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

std::string font_path(const std::string& assets_dir, const char* file) {
  return (assets_dir.empty() ? std::string() : assets_dir + "/") + "fonts/" + file;
}

}  // namespace

TextCache::TextCache(std::string assets_dir) : assets_dir_(std::move(assets_dir)) {}

TextCache::~TextCache() {
  // Entries whose rendering failed hold texture 0, which glDeleteTextures ignores.
  for (auto& [k, e] : images_) glDeleteTextures(1, &e.image.texture);
  for (Face& f : faces_)
    if (f.font) TTF_CloseFont(f.font);
  // Fonts must be closed before this, as SDL_ttf cannot close them after it has shut down.
  if (ttf_started_) TTF_Quit();
}

bool TextCache::init(std::string* error) {
  regular_path_ = font_path(assets_dir_, "DejaVuSans.ttf");
  bold_path_ = font_path(assets_dir_, "DejaVuSans-Bold.ttf");
  if (!readable(regular_path_)) {
    if (error) *error = "no font: cannot read " + regular_path_;
    regular_path_.clear();
    return false;
  }
  if (!readable(bold_path_)) bold_path_.clear();
  // A missing bold file is not an error: bold text is then drawn with the regular font.
  if (bold_path_.empty()) bold_path_ = regular_path_;
  if (TTF_Init() != 0) {
    if (error) *error = std::string("SDL_ttf: ") + TTF_GetError();
    return false;
  }
  ttf_started_ = true;
  ready_ = true;
  return true;
}

// One face per weight, set to each size as it is asked for: a face opened per size costs its
// own tables and shaping data (about 0.2 MB each, and the UI uses some thirty sizes).
TTF_Font* TextCache::font(int px, bool bold) {
  Face& face = faces_[bold ? 1 : 0];
  if (!face.font && !face.failed) {
    const std::string& path = bold ? bold_path_ : regular_path_;
    // The 1 hands the stream to SDL_ttf, which closes it together with the font.
    face.font = TTF_OpenFontRW(SDL_RWFromFile(path.c_str(), "rb"), 1, px);
    face.failed = !face.font;  // remembered, not retried every frame
    face.px = px;
  }
  if (!face.font) return nullptr;
  if (face.px != px) {
    if (TTF_SetFontSize(face.font, px) != 0) return nullptr;
    face.px = px;
  }
  return face.font;
}

int TextCache::line_width(const std::string& text, int px, bool bold) {
  if (!ready_ || text.empty()) return 0;
  px = std::clamp(px, kMinPx, kMaxPx);
  // Asked for every text every frame: measured once, kept as long as its image.
  Width& known = widths_[WidthKey{text, px, bold}];
  known.last_used = frame_;
  if (known.px >= 0) return known.px;
  TTF_Font* f = font(px, bold);
  int w = 0, h = 0;
  // A failure is stored as width 0 rather than -1, so it is not measured again while the entry
  // lives.
  if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) w = 0;
  known.px = w;
  return w;
}

const TextImage* TextCache::get(const std::string& text, int px, bool bold, int wrap_px,
                                eng::TextAlign align) {
  if (!ready_ || text.empty()) return nullptr;
  px = std::clamp(px, kMinPx, kMaxPx);
  wrap_px = std::max(0, wrap_px);
  Key key{text, px, bold, wrap_px, static_cast<int>(align)};
  auto it = images_.find(key);
  if (it != images_.end()) {
    it->second.last_used = frame_;
    return it->second.image.texture ? &it->second.image : nullptr;
  }
  Entry& e = images_[key];
  e.last_used = frame_;
  TTF_Font* f = font(px, bold);
  if (!f) return nullptr;
  TTF_SetFontWrappedAlign(f, align == eng::TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                             : align == eng::TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  static_cast<Uint32>(wrap_px));
  if (!s) return nullptr;
  // White text is all in its coverage: one channel, a quarter of the memory, read back as white
  // with that alpha (the texture's swizzle), as the RGBA image was. The alpha is taken straight
  // from the rendered surface (blended text is always 32-bit ARGB; the mask finds its byte).
  // A side that is a power of two gets an empty row or column (texture_cache.h says why).
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  const SDL_PixelFormat& fmt = *s->format;
  const int w = s->w, h = s->h, tw = off_power_of_two(w), th = off_power_of_two(h);
  std::vector<std::uint8_t> coverage(static_cast<size_t>(tw) * static_cast<size_t>(th), 0);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x)
      coverage[static_cast<size_t>(y) * static_cast<size_t>(tw) + static_cast<size_t>(x)] =
          static_cast<std::uint8_t>((row[x] & fmt.Amask) >> fmt.Ashift);
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, tw, th, 0, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  set_text_swizzle();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  e.image = {tex, w, h, tw, th};
  return &e.image;
}

void set_text_swizzle() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
}

size_t TextCache::bytes() const {
  size_t n = 0;  // one byte a texel: the words' coverage
  for (const auto& [k, e] : images_)
    if (e.image.texture)
      n += static_cast<size_t>(e.image.tex_width) * static_cast<size_t>(e.image.tex_height);
  return n;
}

void TextCache::end_frame() {
  ++frame_;
  for (auto it = images_.begin(); it != images_.end();) {
    // An image last used in frame 100 survives frame 280 and goes in frame 281. Stamps never
    // exceed frame_, so the unsigned difference cannot wrap.
    if (frame_ - it->second.last_used > kKeepFrames) {
      glDeleteTextures(1, &it->second.image.texture);
      it = images_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(widths_, [&](const auto& w) { return frame_ - w.second.last_used > kKeepFrames; });
}

}  // namespace render
