// The night levels' driving view, as the game draws it (town streets, and the lamp-lit forest
// road of pick-up 8): bright enough to drive by (mean luma of the frame, the figure is printed)
// while the sky stays a night sky.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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
  for (int level : {2, 5, 8}) {
    const std::string shot = (dir / ("night" + std::to_string(level) + ".png")).string();
    // The autopilot sets off at about 14 s; the driver switches the headlights on.
    (void)e2e::run_busgame(
        {"--headless", "--autoplay", "pickup:" + std::to_string(level), "--data-dir", dir.string(),
         "--seconds", "20.2", "--press", "headlights@15", "--screenshot", shot + "@20"},
        {.env = {"SDL_VIDEODRIVER=offscreen"}});
    std::string err;
    const rt::Image img = rt::read_png(shot, &err);
    ASSERT_TRUE(img.ok()) << "pick-up " << level << ": " << err;
    const double frame = mean_luma(img, 0, 0, img.width, img.height);
    // The strip of sky over the street, between the roofs, under the driver's display.
    const double sky = mean_luma(img, img.width / 2 - 20, 180, img.width / 2 + 20, 200);
    std::printf("pick-up %d at night: mean luma %.3f, sky %.3f\n", level, frame, sky);
    EXPECT_GE(frame, 0.3) << "pick-up " << level;
    EXPECT_LT(sky, 0.2) << "pick-up " << level;
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
