// The night levels' driving view, as the game draws it (town streets, and the lamp-lit forest
// road of pick-up 8), at moments all along each route: bright enough to drive by (mean luma of
// the frame, the figures are printed) while the sky stays a night sky.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/png_read.h"
#include "support/run_support.h"

namespace {

double mean_luma(const rt::Image& img, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = img.at(x, y);
      sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
  return sum / (255.0 * (x1 - x0) * (y1 - y0));
}

TEST(NightView, NightLevelsAreLitWhileTheSkyStaysDark) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("night_view_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Moments along each route under the autopilot (it sets off at about 14 s; the driver switches
  // the headlights on): town streets, the harbour, the forest road between its lamps, fields,
  // villages. The first is the start, where the strip of sky is clear of buildings and trees.
  struct Level {
    int number;
    std::vector<int> moments;
  };
  const Level levels[] = {{2, {20, 70, 120, 170}},
                          {5, {20, 95, 170, 245, 295}},
                          {8, {20, 45, 95, 145, 220, 295, 345, 395}}};
  for (const Level& lv : levels) {
    std::vector<std::string> args = {
        "--headless",   "--autoplay", "pickup:" + std::to_string(lv.number), "--data-dir",
        dir.string(),   "--seconds",  std::to_string(lv.moments.back() + 1), "--press",
        "headlights@15"};
    auto shot = [&](int t) {
      return (dir / ("night" + std::to_string(lv.number) + "_" + std::to_string(t) + ".png"))
          .string();
    };
    for (int t : lv.moments) {
      args.push_back("--screenshot");
      args.push_back(shot(t) + "@" + std::to_string(t));
    }
    (void)e2e::run_busgame(args, {.env = {"SDL_VIDEODRIVER=offscreen"}});
    std::string row, err;
    double lowest = 1.0;
    for (int t : lv.moments) {
      const rt::Image img = rt::read_png(shot(t), &err);
      ASSERT_TRUE(img.ok()) << "pick-up " << lv.number << " at " << t << " s: " << err;
      const double frame = mean_luma(img, 0, 0, img.width, img.height);
      lowest = std::min(lowest, frame);
      char cell[32];
      std::snprintf(cell, sizeof cell, " %3d s %.3f", t, frame);
      row += cell;
      EXPECT_GE(frame, 0.3) << "pick-up " << lv.number << " at " << t << " s";
      if (t == lv.moments.front()) {
        // The strip of sky over the street at the top of the view, above the driver's display
        // (the chase view looks down on the road ahead; the horizon lies behind the display).
        const double sky = mean_luma(img, img.width / 2 - 20, 2, img.width / 2 + 20, 14);
        std::snprintf(cell, sizeof cell, " (sky %.3f)", sky);
        row += cell;
        EXPECT_LT(sky, 0.2) << "pick-up " << lv.number;
      }
    }
    std::printf("pick-up %d at night, mean luma:%s; lowest %.3f\n", lv.number, row.c_str(), lowest);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
