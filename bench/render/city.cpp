/*
 * Builds a procedural scene, runs it in a window for a set time and turns the timing of its frames
 * into averages. The runner's before_frame callback moves the camera and its finished callback
 * feeds a FrameWindow, which fps_of_level uses in the same way.
 */
#include "city.h"

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "render/render_quality.h"
#include "sdl/frontend.h"

namespace bench {

namespace {

void build_city(eng::Engine& e) {
  auto& rs = e.render_settings();
  rs.fog = true;
  rs.fog_start = 60;
  rs.fog_end = 400;
  eng::Material& sky = e.assets().material("bench_sky");
  sky.color = {0.3f, 0.5f, 0.85f, 1};
  sky.color2 = {0.75f, 0.82f, 0.9f, 1};
  rs.skybox = &sky;
  rs.fog_color = {0.75f, 0.82f, 0.9f};

  eng::GameObject& sun = e.create("sun");
  sun.transform().look_at({-0.4f, -1.0f, -0.3f});
  sun.add<eng::Light>();

  eng::Material& ground = e.assets().material("bench_ground");
  ground.color = {0.35f, 0.4f, 0.33f, 1};
  eng::GameObject& g = e.create("ground");
  g.transform().local_scale = {600, 1, 600};
  g.add<eng::MeshRenderer>(eng::MeshKind::Plane, &ground);

  const eng::Vec4 colours[] = {{0.85f, 0.8f, 0.7f, 1},   {0.7f, 0.45f, 0.38f, 1},
                               {0.6f, 0.66f, 0.72f, 1},  {0.9f, 0.88f, 0.84f, 1},
                               {0.55f, 0.58f, 0.52f, 1}, {0.8f, 0.66f, 0.5f, 1}};
  std::vector<eng::Material*> mats;
  for (int i = 0; i < 6; ++i) {
    eng::Material& m = e.assets().material("bench_wall_" + std::to_string(i));
    m.color = colours[i];
    mats.push_back(&m);
  }
  // A fixed seed gives every run the same boxes, so figures from different runs compare the same
  // scene.
  unsigned seed = 12345;
  auto rnd = [&] {
    seed = seed * 1103515245u + 12345u;
    // Takes bits 8 to 23, since the low bits of such a generator repeat quickly; the result runs
    // from 0 to 1 inclusive.
    return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
  };
  int n = 0;
  // The grid has 45 x 45 = 2025 cells, so the count stops the last row after 20 boxes.
  for (int z = 0; z < 45 && n < 2000; ++z)
    for (int x = 0; x < 45 && n < 2000; ++x, ++n) {
      // Multiplying two draws favours low blocks: heights span 4 to 30 but average about 10.5.
      const float h = 4 + 26 * rnd() * rnd();
      eng::GameObject& b = e.create("block");
      b.transform().local_position = {(x - 22) * 9.0f, h * 0.5f, (z - 22) * 9.0f};
      b.transform().local_scale = {5 + 2 * rnd(), h, 5 + 2 * rnd()};
      b.add<eng::MeshRenderer>(eng::MeshKind::Box, mats[static_cast<size_t>(n % 6)]);
    }
  // The orbit in fps_of_city finds this object by its name.
  eng::GameObject& cam = e.create("camera");
  cam.add<eng::Camera>().far_clip = 500;
}

double cpu_seconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

}  // namespace

void FrameWindow::frame(double now, double from) {
  if (now < from) return;
  // A negative first_ means nothing is counted yet. The CPU baseline is read here, so the first
  // frame's own work stays out.
  if (first_ < 0) {
    first_ = now;
    cpu_from_ = cpu_seconds();
  }
  ++frames_;
  last_ = now;
  cpu_to_ = cpu_seconds();
}

CityFigures FrameWindow::figures() const {
  CityFigures f;
  if (frames_ < 2 || last_ <= first_) return f;
  // N frames span N - 1 intervals: 301 frames over 5 s give 300 / 5 = 60.
  f.fps = static_cast<double>(frames_ - 1) / (last_ - first_);
  f.cpu_ms_per_frame = (cpu_to_ - cpu_from_) * 1000.0 / static_cast<double>(frames_ - 1);
  return f;
}

CityFigures fps_of_city(double seconds, const char* picture) {
  eng::EngineConfig cfg;
  cfg.echo_log = false;
  eng::Engine engine(cfg);
  if (const char* q = std::getenv("BENCH_QUALITY"))
    engine.store().set_int(render::kQualityKey, std::atoi(q));
  engine.scenes().register_scene("city", build_city);
  sdlfe::WindowOptions wo;
  wo.vsync = false;
  app::RunnerOptions o;
  o.seconds = seconds + 0.5;
  if (picture) o.screenshots.push_back({picture, 1.0});
  FrameWindow window;
  o.before_frame = [&](double now) {
    // Orbit the city so every frame draws a new view.
    if (auto* cam = engine.find("camera")) {
      // The angle follows the clock, not the frame count, so a slow run sees the same path. Height
      // 35 clears the tallest box.
      const float a = static_cast<float>(now) * 0.3f;
      cam->transform().local_position = {std::cos(a) * 120, 35, std::sin(a) * 120};
      cam->transform().look_at({0, 5, 0});
    }
  };
  o.finished = [&](double now) {
    window.frame(now, 0.5);  // skip the warm-up (shader compile, first uploads)
    return false;
  };
  // The callbacks hold engine and window by reference, so both must outlive this call. A failed
  // run returns the default fps of -1.
  if (sdlfe::run_windowed(engine, wo, std::move(o)) != 0) return {};
  return window.figures();
}

}  // namespace bench
