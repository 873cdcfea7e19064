// Window figures under Xvfb with llvmpipe (software GL):
//   1. frames per second at 1280x720 for a city of 2,000 boxes with one light and fog,
//      swap interval off, over a few seconds of an orbiting camera;
//   2. time from process start to the first presented frame of the game itself (busgame),
//      measured from fork to the frame-stats line it prints after its first swap;
//   3. frames per second of the game's driving view at 1280x720, swap interval off, with every
//      lighting feature on (shadow map by day; lamps, lit windows and headlights by night) at
//      the default quality and at the low one, the autopilot driving.
// Prints figures only; it never fails on a time.
//   usage: bench_render [seconds [city.png]]   (the PNG: a picture of the city at 1 s)
//   BENCH_QUALITY=N draws the city at render quality N; BENCH_CITY_ONLY=1 stops after the city;
//   BENCH_LEVEL_ONLY=I runs only the I-th (from 0) driving view.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "adsdk/network.h"
#include "autopilot/autopilot.h"
#include "physics/world.h"
#include "platform/engine.h"
#include "render/render_quality.h"
#include "scenes/registry.h"
#include "sdl/frontend.h"
#include "support/xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;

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
  unsigned seed = 12345;
  auto rnd = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
  };
  int n = 0;
  for (int z = 0; z < 45 && n < 2000; ++z)
    for (int x = 0; x < 45 && n < 2000; ++x, ++n) {
      const float h = 4 + 26 * rnd() * rnd();
      eng::GameObject& b = e.create("block");
      b.transform().local_position = {(x - 22) * 9.0f, h * 0.5f, (z - 22) * 9.0f};
      b.transform().local_scale = {5 + 2 * rnd(), h, 5 + 2 * rnd()};
      b.add<eng::MeshRenderer>(eng::MeshKind::Box, mats[static_cast<size_t>(n % 6)]);
    }
  eng::GameObject& cam = e.create("camera");
  cam.add<eng::Camera>().far_clip = 500;
}

double cpu_seconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

struct CityFigures {
  double fps = -1;
  double cpu_ms_per_frame = 0;  // all threads of the process (llvmpipe's included)
};

CityFigures fps_of_city(double seconds, const char* picture) {
  eng::EngineConfig cfg;
  cfg.echo_log = false;
  eng::Engine engine(cfg);
  if (const char* q = std::getenv("BENCH_QUALITY"))
    engine.store().set_int(render::kQualityKey, std::atoi(q));
  engine.scenes().register_scene("city", build_city);
  sdlfe::RunOptions o;
  o.seconds = seconds + 0.5;
  o.vsync = false;
  if (picture) o.screenshots.push_back({picture, 1.0});
  long frames = 0;
  double from = -1, to = 0, cpu_from = 0, cpu_to = 0;
  o.before_frame = [&](double now) {
    // Orbit the city so every frame draws a new view.
    if (auto* cam = engine.find("camera")) {
      const float a = static_cast<float>(now) * 0.3f;
      cam->transform().local_position = {std::cos(a) * 120, 35, std::sin(a) * 120};
      cam->transform().look_at({0, 5, 0});
    }
  };
  o.after_frame = [&](double now) {
    if (now >= 0.5) {  // skip the warm-up (shader compile, first uploads)
      if (from < 0) {
        from = now;
        cpu_from = cpu_seconds();
      }
      ++frames;
      to = now;
      cpu_to = cpu_seconds();
    }
    return false;
  };
  CityFigures f;
  if (sdlfe::run_windowed(engine, o) != 0) return f;
  if (to > from && frames > 1) {
    f.fps = (frames - 1) / (to - from);
    f.cpu_ms_per_frame = (cpu_to - cpu_from) * 1000.0 / (frames - 1);
  }
  return f;
}

// The game itself under the autopilot: frames per second from `from` to `to` seconds of the run
// (the level is loaded and the bus on its way by then).
CityFigures fps_of_level(int level, int quality, double from, double to, bool headlights) {
  eng::EngineConfig cfg;
  cfg.echo_log = false;
  eng::Engine engine(cfg);
  engine.store().set_int(render::kQualityKey, quality);
  install_physics(engine);
  adsdk::NetworkConfig ads_cfg;
  ads_cfg.headless = false;
  adsdk::Network ads(engine, ads_cfg);
  register_game_scenes(engine);
  Autopilot pilot(engine, Autopilot::Mode::Pickup, level);
  sdlfe::RunOptions o;
  o.seconds = to + 0.2;
  o.vsync = false;
  long frames = 0;
  double first = -1, last = 0, cpu_from = 0, cpu_to = 0;
  bool pressed = false;
  o.before_frame = [&](double now) {
    pilot.before_frame(now);
    if (headlights && !pressed && now > from - 2.0) pressed = engine.press_op("headlights");
  };
  o.after_frame = [&](double now) {
    if (now >= from) {
      if (first < 0) {
        first = now;
        cpu_from = cpu_seconds();
      }
      ++frames;
      last = now;
      cpu_to = cpu_seconds();
    }
    return pilot.finished();
  };
  CityFigures f;
  if (sdlfe::run_windowed(engine, o) != 0 || frames < 2 || last <= first) return f;
  f.fps = (frames - 1) / (last - first);
  f.cpu_ms_per_frame = (cpu_to - cpu_from) * 1000.0 / (frames - 1);
  return f;
}

// Milliseconds from fork to the game's "first frame presented" line, or -1.
double first_frame_ms(const std::string& busgame, const std::string& data_dir) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const auto t0 = Clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 2);
    ::close(fds[0]);
    ::close(fds[1]);
    int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::setenv("BUSGAME_FRAME_STATS", "1", 1);
    ::execl(busgame.c_str(), busgame.c_str(), "--seconds", "0.5", "--data-dir", data_dir.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string buf;
  double ms = -1;
  char chunk[512];
  ssize_t got;
  while ((got = ::read(fds[0], chunk, sizeof(chunk))) > 0) {
    buf.append(chunk, static_cast<size_t>(got));
    if (ms < 0 && buf.find("frame-stats: first frame presented") != std::string::npos)
      ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  std::unique_ptr<rt::Xvfb> x;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    x = std::make_unique<rt::Xvfb>();
    if (!x->ok()) {
      std::printf("bench_render: %s\n", x->error().c_str());
      return 0;
    }
    ::setenv("DISPLAY", x->display().c_str(), 1);
    std::printf("bench_render: Xvfb on %s\n", x->display().c_str());
  }
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);

  const CityFigures city = fps_of_city(seconds, argc > 2 ? argv[2] : nullptr);
  std::printf(
      "city of 2000 boxes, 1 light, fog, 1280x720: %.1f frames per second (target 60), "
      "%.1f ms of CPU per frame over all threads\n",
      city.fps, city.cpu_ms_per_frame);
  std::fflush(stdout);
  if (std::getenv("BENCH_CITY_ONLY")) return 0;

  struct LevelRun {
    const char* what;
    int level, quality;
    bool headlights;
  };
  const char* only = std::getenv("BENCH_LEVEL_ONLY");  // run one of them: its index
  int index = -1;
  for (const LevelRun& r : {LevelRun{"day, pick-up 1, sun shadow map", 1, 0, false},
                            LevelRun{"night, pick-up 5, lamps, windows, headlights", 5, 0, true},
                            LevelRun{"day, pick-up 1, low quality (blob shadows)", 1, 1, false}}) {
    if (only && std::atoi(only) != ++index) continue;
    const CityFigures f = fps_of_level(r.level, r.quality, 16.0, 16.0 + seconds, r.headlights);
    std::printf(
        "driving view, %s, 1280x720: %.1f frames per second (target 60), %.1f ms of CPU per "
        "frame\n",
        r.what, f.fps, f.cpu_ms_per_frame);
    std::fflush(stdout);
  }

  const std::string data = "/tmp/bench_render_data_" + std::to_string(::getpid());
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) {
    const double ms = first_frame_ms(BUSGAME_BIN, data);
    if (ms >= 0) runs.push_back(ms);
  }
  std::string cleanup = "rm -rf '" + data + "'";
  if (std::system(cleanup.c_str()) != 0)
    std::printf("bench_render: could not remove %s\n", data.c_str());
  if (runs.empty()) {
    std::printf("process start to first presented frame: no figure (busgame did not report)\n");
  } else {
    std::sort(runs.begin(), runs.end());
    std::printf(
        "process start to first presented frame: median %.0f ms, best %.0f ms over %zu runs "
        "(target 300 ms)\n",
        runs[runs.size() / 2], runs.front(), runs.size());
  }
  return 0;
}
