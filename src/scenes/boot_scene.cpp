// The boot scene: the splash picture, the boot controller that hands over to the menu, and the
// ad controller that outlives every later load.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ads/GoogleAdMobController.h"
#include "art/ui_kit.h"
#include "scenes/registry.h"
#include "state/boot.h"
#include "state/settings.h"

namespace {

std::uint32_t rgba(float r, float g, float b) {
  auto c = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
  return c(r) | (c(g) << 8) | (c(b) << 16) | 0xff000000u;
}

// Dusk over a city: sky gradient, a skyline with lit windows, the road and a bus on it.
void paint_splash(eng::Texture& t) {
  const int w = 320, h = 180;
  t.width = w;
  t.height = h;
  t.rgba.assign(static_cast<std::size_t>(w * h), 0);
  auto put = [&](int x, int y, std::uint32_t c) {
    if (x >= 0 && x < w && y >= 0 && y < h) t.rgba[static_cast<std::size_t>(y * w + x)] = c;
  };
  const int horizon = 120;
  for (int y = 0; y < h; ++y) {
    float k = static_cast<float>(y) / horizon;
    for (int x = 0; x < w; ++x)
      put(x, y,
          y < horizon ? rgba(0.10f + 0.85f * k * k, 0.16f + 0.40f * k * k, 0.38f - 0.1f * k)
                      : rgba(0.16f, 0.17f, 0.2f));
  }
  // Skyline: blocks of varying height, each with a grid of windows, some lit.
  std::uint32_t seed = 7;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  for (int x = 0; x < w;) {
    int bw = 14 + static_cast<int>(next() % 22), bh = 25 + static_cast<int>(next() % 60);
    std::uint32_t wall = rgba(0.07f, 0.08f, 0.13f);
    for (int yy = horizon - bh; yy < horizon; ++yy)
      for (int xx = x; xx < x + bw - 2; ++xx) put(xx, yy, wall);
    for (int yy = horizon - bh + 4; yy < horizon - 4; yy += 6)
      for (int xx = x + 3; xx < x + bw - 5; xx += 5)
        if (next() % 3 == 0) {
          put(xx, yy, rgba(1.0f, 0.82f, 0.4f));
          put(xx + 1, yy, rgba(1.0f, 0.82f, 0.4f));
        }
    x += bw;
  }
  // Road markings.
  for (int x = 0; x < w; x += 24)
    for (int xx = x; xx < x + 12; ++xx) put(xx, 150, rgba(0.95f, 0.95f, 0.9f));
  // The bus: amber body, a band of windows, two wheels.
  const int bx = 96, by = 118, bl = 128, bh = 26;
  for (int y = by; y < by + bh; ++y)
    for (int x = bx; x < bx + bl; ++x) put(x, y, rgba(0.98f, 0.66f, 0.12f));
  for (int x = bx + 6; x < bx + bl - 6; x += 14)
    for (int y = by + 4; y < by + 12; ++y)
      for (int xx = x; xx < x + 10; ++xx) put(xx, y, rgba(0.55f, 0.75f, 0.9f));
  for (int cx : {bx + 24, bx + bl - 24})
    for (int y = -7; y <= 7; ++y)
      for (int x = -7; x <= 7; ++x)
        if (x * x + y * y <= 49) put(cx + x, by + bh + y - 1, rgba(0.08f, 0.08f, 0.08f));
  ++t.version;
}

GameSettings ad_settings(eng::Engine& engine) {
  if (auto* s = engine.service<GameSettings>()) return *s;
  return load_game_settings(engine.assets());
}

}  // namespace

void build_boot_scene(eng::Engine& engine) {
  eng::GameObject& ads_obj = engine.create("GoogleAdMobController");
  ads_obj.add<GoogleAdMobController>().apply_settings(ad_settings(engine));

  eng::GameObject& cam = engine.create("boot_camera");
  cam.add<eng::Camera>();

  eng::GameObject& canvas = art::canvas(engine, "boot_canvas", 10);
  // Behind the splash: what shows once it is hidden, until the menu replaces the scene.
  eng::GameObject& loading = art::panel(canvas, "boot_loading", {0.06f, 0.09f, 0.16f, 1.0f});
  art::text(loading, "boot_loading_text", "Loading...", art::kCenter, {0, 0}, {600, 60}, 36.0f);

  eng::Texture& splash = engine.assets().texture("splash");
  if (splash.width == 0) paint_splash(splash);
  eng::Image& pic =
      art::image(canvas, "start_pic", art::kCenter, {0, 0}, {1280, 720}, art::color::white);
  art::stretch(pic.object());
  pic.sprite = &splash;
  art::text(pic.object(), "title", "City Bus Driver", art::kTop, {0, 90}, {1100, 130}, 96.0f).bold =
      true;
  art::text(pic.object(), "subtitle", "Pick up passengers. Park like a pro.", art::kTop, {0, 215},
            {900, 50}, 30.0f, {1.0f, 0.9f, 0.7f, 1.0f});

  eng::GameObject& boot = engine.create("startgamee");
  boot.add<startgamee>();
  eng::GameObject& splash_obj = engine.create("starr");
  splash_obj.add<starr>().start_pic = &pic.object();
}
