// First-use work done ahead (Renderer::warm_up_step): drivers compile a shader variant the
// first time a program draws with a new set of states, make mipmaps with a program of their
// own, and the font rasteriser opens a size and loads its glyphs on first use. Each step
// draws one small private scene that goes down the same paths as a real frame, into the same
// framebuffers, one piece per step so that no step is a long frame.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "render/renderer.h"
#include "render/ui_pass.h"

namespace render {

namespace {
constexpr int kWarmWidth = 160, kWarmHeight = 90;  // pixels the warm-up's 3D steps draw
constexpr int kUiTextureKinds = 5;                 // see warm_ui_texture
}  // namespace

struct Renderer::Warm {
  eng::Engine engine{{.assets_dir = "", .trace = false, .echo_log = false}};
  std::vector<eng::GameObject*> stages;  // 3D objects, one material each
  std::vector<eng::GameObject*> lamps;   // local lights over them
  eng::GameObject* sun = nullptr;
  eng::GameObject* camera = nullptr;
  static constexpr int kLampCounts = 5;  // 0, 2, 4, 6, 8 lamps: the mesh program's light slots
  eng::Texture sprite;

  Warm() {
    engine.scenes().register_scene("warm", [this](eng::Engine& e) { build(e); });
    engine.start();
  }
  void build(eng::Engine& e) {
    eng::Texture& checker = e.assets().texture("warm_checker");
    checker.width = checker.height = 16;
    checker.rgba.assign(16 * 16, 0xff808080u);
    ++checker.version;
    sprite = checker;
    auto material = [&](const char* name, bool textured, bool unlit, float alpha) {
      eng::Material& m = e.assets().material(name);
      m.color = {0.8f, 0.7f, 0.6f, alpha};
      m.unlit = unlit;
      m.transparent = alpha < 1.0f;
      if (textured) m.set_main_texture(&checker);
      return &m;
    };
    eng::Material* mats[] = {material("warm_plain", false, false, 1.0f),
                             material("warm_textured", true, false, 1.0f),
                             material("warm_glass", false, false, 0.5f),
                             material("warm_glass_textured", true, false, 0.5f),
                             material("warm_unlit", false, true, 1.0f),
                             material("warm_windows", true, false, 1.0f)};
    // Lit windows: a second texture masks the night glow.
    mats[5]->night_emission = {1.0f, 0.9f, 0.6f};
    mats[5]->emission_map = &checker;
    for (eng::Material* m : mats) {
      eng::GameObject& o = e.create("warm");
      o.transform().local_position = {0, 0, -4};
      for (int k = 0; k < 7; ++k)
        e.create("part", &o).add<eng::MeshRenderer>(static_cast<eng::MeshKind>(k), m);
      o.set_active(false);
      stages.push_back(&o);
    }
    for (int i = 0; i < 8; ++i) {
      eng::GameObject& l = e.create("lamp");
      l.transform().local_position = {static_cast<float>(i % 4) - 1.5f, 1.0f, -4.0f};
      eng::Light& light = l.add<eng::Light>();
      light.kind = i % 2 ? eng::LightKind::Spot : eng::LightKind::Point;
      light.range = 10.0f;
      lamps.push_back(&l);
    }
    sun = &e.create("sun");
    sun->add<eng::Light>();
    // With the sun off, a moon: the night's graded variants, as a night level draws them.
    e.create("moon").add<eng::Light>().night_only = true;
    camera = &e.create("camera");
    camera->add<eng::Camera>().clear_to_sky = false;
  }
};

// Here, where Warm is a complete type.
Renderer::Renderer(std::string assets_dir, float fixed_scale)
    : painter_(std::move(assets_dir)), scale_(fixed_scale) {}

Renderer::~Renderer() = default;

bool Renderer::warm_up_step(int width, int height, bool night_ahead) {
  kept_scene_ = 0;  // it may draw into the target
  if (width <= 0 || height <= 0) return false;
  if (!warm_) warm_ = std::make_unique<Warm>();
  Warm& w = *warm_;
  const int stages = static_cast<int>(w.stages.size());
  // The font sizes and weights the game's UI draws at the 1280x720 reference size; the window
  // scales them like the UI does.
  struct Face {
    int px;
    bool bold;
  };
  static constexpr Face kFaces[] = {
      {12, true},  {15, false}, {17, false}, {18, true}, {19, true},  {20, false}, {20, true},
      {22, false}, {22, true},  {24, false}, {24, true}, {26, false}, {26, true},  {28, true},
      {30, false}, {30, true},  {32, true},  {34, true}, {36, false}, {38, true},  {40, true},
      {44, true},  {46, true},  {48, false}, {48, true}, {50, true},  {60, true},  {64, true},
      {70, true},  {96, true},  {110, false}};
  const int n_sizes = static_cast<int>(std::size(kFaces));
  // The order: what the menu shows first (the stretches, the UI, the showroom by day with no
  // lamps and the sky, sharp and dimmed), then the font sizes, then every material and the day's
  // lamp counts into the level's own target, which the loading panel before a level has time for.
  // The driver's variants follow the target's format, and the menu's backdrop may go off screen
  // where the level draws straight to the window. A splash too short for all of it (a cold shader
  // cache) still leaves the menu ready. By day the only local lights are the bus's two headlights:
  // day combos stop at two lamps (each variant skipped is about 1.4 MB of the driver's that no
  // frame would use).
  const int days = stages * 2;
  const int day_steps = 2 + 1 + kUiTextureKinds + 2 * (stages + 1) + n_sizes + 1 + days;
  // The night's variants (each material under every lamp count, by moonlight), about 8 MB of
  // the driver's, only once a loading panel leads to a night level. Where the level draws
  // straight to the window (a desktop window within the pixel budget), the same again into the
  // target: the dynamic scale's first step down would otherwise compile them all in one frame
  // of the level (a third of a second and more on a slow machine).
  const int nights = stages * Warm::kLampCounts;
  // A night level draws none of the day's variants, nor a day screen the night's: the ones of the
  // other lighting are dropped as a loading panel leads to it (and prepared again when one leads
  // back), so the driver holds one set at a time.
  if (night_ahead && scene_.programs_built(false) > 2) {
    scene_.drop_programs(false);
    warm_step_ = 0;  // the day's steps are done again when a day screen is ahead
    return true;
  }
  if (!night_ahead && scene_.programs_built(true) > 0) {
    scene_.drop_programs(true);
    night_step_ = 0;
    return true;
  }
  // Done: no GL query either (idle iterations keep asking).
  if (night_ahead ? night_step_ >= 2 * nights : warm_step_ >= day_steps) return false;

  GLint outer = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &outer);
  if (night_ahead) {
    if (night_step_ >= nights && !level_may_leave(outer, width, height)) {
      night_step_ = 2 * nights;
      return false;
    }
    const int at = night_step_++;
    return warm_scene(w, nights + at % nights, false,
                      at < nights ? Where::Level : Where::LevelScaled, outer, width, height);
  }
  int at = warm_step_++;
  // The menu's 3D: sharp on the main menu and in the showroom, a backdrop under the pickers.
  if (at < 2) return warm_stretch(at == 0 ? Where::Screen : Where::Backdrop, outer, width, height);
  at -= 2;
  if (at == 0) return warm_ui(w);
  at -= 1;
  if (at < kUiTextureKinds) return warm_ui_texture(at);
  at -= kUiTextureKinds;
  for (Where where : {Where::Screen, Where::Backdrop}) {
    if (at < stages) return warm_scene(w, at, false, where, outer, width, height);
    at -= stages;
    if (at == 0) return warm_scene(w, 0, true, where, outer, width, height);
    at -= 1;
  }
  if (at < n_sizes) return warm_face(kFaces[at].px, kFaces[at].bold, width, height);
  at -= n_sizes;
  if (at == 0) return warm_scene(w, 0, true, Where::Level, outer, width, height);
  at -= 1;
  return warm_scene(w, at, false, Where::Level, outer, width, height);
}

bool Renderer::bind_warm_target(Where where, GLint outer, int width, int height, int* w, int* h) {
  if (where == Where::LevelScaled) {
    // The variants follow the target's format, not its size: a small one does (the level's first
    // frame lets it go again).
    *w = kWarmWidth;
    *h = kWarmHeight;
    return target_.bind(*w, *h);
  }
  const bool now_level = scale_.level(), now_dimmed = scale_.dimmed();
  scale_.set_level(where == Where::Level);
  scale_.set_dimmed(where == Where::Backdrop);
  const bool scaled = bind_scene_target(outer, width, height, w, h);
  scale_.set_level(now_level);
  scale_.set_dimmed(now_dimmed);
  return scaled;
}

// The off-screen target and its stretch onto the window.
bool Renderer::warm_stretch(Where where, GLint outer, int width, int height) {
  int sw = width, sh = height;
  if (bind_warm_target(where, outer, width, height, &sw, &sh)) {
    glViewport(0, 0, sw, sh);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    target_.blit_to(static_cast<GLuint>(outer), width, height);
    glViewport(0, 0, width, height);
  }
  return true;
}

// One material alone under a count of local lights, by day (sun and its shadow map) or by night
// (`combo` as laid out in warm_up_step), or the sky.
bool Renderer::warm_scene(Warm& w, int combo, bool sky, Where where, GLint outer, int width,
                          int height) {
  const int stages = static_cast<int>(w.stages.size());
  const int material = combo % stages, lamps = 2 * ((combo / stages) % Warm::kLampCounts);
  for (int i = 0; i < stages; ++i)
    w.stages[static_cast<size_t>(i)]->set_active(!sky && i == material);
  for (size_t i = 0; i < w.lamps.size(); ++i)
    w.lamps[i]->set_active(!sky && static_cast<int>(i) < lamps);
  w.sun->set_active(sky || combo < stages * Warm::kLampCounts);
  w.camera->get<eng::Camera>()->clear_to_sky = sky;
  // Into the framebuffer a frame would use (the driver's variants follow its format), but a
  // corner of it: the pixels are not what is warmed, and the stretch has its own step.
  int sw = width, sh = height;
  const bool scaled = bind_warm_target(where, outer, width, height, &sw, &sh);
  scene_.draw(w.engine, std::min(sw, kWarmWidth), std::min(sh, kWarmHeight), textures_);
  if (scaled) glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outer));
  glViewport(0, 0, width, height);
  return true;
}

// The UI program: plain, rounded with an outline, and with a sprite.
bool Renderer::warm_ui(Warm& w) {
  painter_.begin(kWarmWidth, kWarmHeight);
  Box2D b;
  b.rect = {0, 0, 32, 32};
  painter_.box(b);
  b.radius = 8;
  b.outline = {1, 1, 1, 1};
  b.outline_width = 2;
  painter_.box(b);
  b.texture = textures_.get(w.sprite, false);
  painter_.box(b);
  painter_.end();
  return true;
}

// The UI's plain program with a texture of one kind: the driver's variants follow whether each
// side is a power of two, how it wraps and its format. Sprites repeat and come in any size; texts
// are one channel, clamped, and never have a power-of-two side (texture_cache.h). No screen
// draws a texture in a rounded box.
bool Renderer::warm_ui_texture(int kind) {
  const bool text = kind == 4;
  const int w = text || kind & 1 ? 13 : 16, h = text || kind & 2 ? 13 : 16;
  const std::vector<std::uint32_t> px(static_cast<size_t>(w * h), 0xffffffffu);
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (text) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, px.data());
    set_text_swizzle();
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  const GLint wrap = text ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  painter_.begin(kWarmWidth, kWarmHeight);
  Box2D b;
  b.rect = {0, 0, 32, 32};
  b.texture = tex;
  painter_.box(b);
  painter_.end();
  glDeleteTextures(1, &tex);
  return true;
}

// A font size at the window's scale of the UI.
bool Renderer::warm_face(int reference_px, bool bold, int width, int height) {
  const float ui_scale =
      std::min(static_cast<float>(width) / 1280.0f, static_cast<float>(height) / 720.0f);
  const int px = static_cast<int>(std::lround(static_cast<float>(reference_px) * ui_scale));
  static const std::string kGlyphs = [] {
    std::string s;
    for (char c = ' '; c <= '~'; ++c) s += c;
    return s;
  }();
  // Measuring opens the size and loads every glyph without making a texture of them.
  painter_.texts().line_width(kGlyphs, px, bold);
  return true;
}

}  // namespace render
