// Window figures under Xvfb with llvmpipe (software GL), the game beside a bare SDL2 + GLES 3
// program presenting a clear screen at 60 Hz in the same run:
//   - frames per second of a city of 2,000 boxes at 1280x720 (swap interval off);
//   - frames per second of the driving view with every lighting feature on (shadow map by day;
//     lamps, lit windows and headlights by night) at the default and the low quality;
//   - process start to first presented frame, the game against the bare program;
//   - CPU in use (all threads) on each static screen (splash, main menu, loading panel, pause
//     panel) as a ratio to the bare program's;
//   - the worst frame of a boot -> menu -> level -> pause -> menu tour and of an autopilot run
//     to the result panel (scene loads included);
//   - frames per second in a level with no cap at 1280x720 and 2400x1080, with the default
//     render scale and at full resolution;
//   - peak resident memory on the menu and in a level against the bare program's;
//   - every level under the autopilot: its worst frame's draws, triangles, overdraw, program
//     switches and texture binds (`budget pickup:3 draws=...`, one line a level) and its peak
//     memory against the lit cube at the same size; the heaviest pick-up and parking levels'
//     frames at 2400x1080 with a 60 Hz cap.
// Every child runs pinned to three cores (taskset); idle figures are also set against a window
// that only waits for events (the floor).
// The game is watched from outside (/proc and its BUSGAME_FRAME_STATS lines). Prints figures
// only; it never fails on a time.
//   usage: bench_render [--busgame PATH] [--no-city] [seconds [city.png]]
//          bench_render --bare W H SECONDS   (the bare program itself)
//          bench_render --bare-cube W H SECONDS   (the same drawing one lit, textured cube)
//   BENCH_QUALITY=N draws the city at render quality N; BENCH_CITY_ONLY=1 stops after the city;
//   BENCH_LEVEL_ONLY=I runs only the I-th (from 0) driving view; BENCH_TOUR_ONLY=1 stops after
//   the idle figures and the worst frames; BENCH_LEVELS_ONLY=1 runs only every level's budget
//   (bench/render/levels.h), BENCH_LEVEL_SECONDS=S bounding each.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bare_present.h"
#include "city.h"
#include "driving.h"
#include "levels.h"
#include "probe.h"
#include "support/xvfb.h"

namespace {

struct Figures {
  std::string bin, self, data;
};

// The time of the trace line that ends with `what` (a press that reached its button), or -1.
double at_end(const bench::Run& r, const std::string& what) {
  for (const auto& l : r.lines)
    if (l.text.size() >= what.size() &&
        l.text.compare(l.text.size() - what.size(), what.size(), what) == 0)
      return l.t;
  return -1;
}

// A number that follows `key` in `text`, or -1.
double number_after(const std::string& text, const std::string& key) {
  const size_t at = text.find(key);
  return at == std::string::npos ? -1 : std::atof(text.c_str() + at + key.size());
}

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void remove_data(const Figures& f) {
  std::string wipe = "rm -rf '" + f.data + "'";
  if (std::system(wipe.c_str()) != 0)
    std::printf("bench_render: could not remove %s\n", f.data.c_str());
}

// A child pinned to the first set of three cores (bench::core_set), as every figure is taken.
std::vector<std::string> pinned(std::vector<std::string> args) {
  args.insert(args.begin(), {"/usr/bin/taskset", "-c", bench::core_set(0)});
  return args;
}

bench::Run game(const Figures& f, std::vector<std::string> args, std::vector<std::string> env) {
  std::string wipe = "rm -rf '" + f.data + "'";
  if (std::system(wipe.c_str()) != 0)
    std::printf("bench_render: could not clear %s\n", wipe.c_str());
  args.insert(args.begin(), {f.bin, "--data-dir", f.data});
  env.push_back("BUSGAME_FRAME_STATS=1");
  return bench::run_child(pinned(args), env);
}

// Against the bare 60 Hz present and against the floor, a window that only waits for events.
void ratio_line(const char* what, double ours, double bare, double floor, const char* target) {
  std::printf("  %-34s %6.3f cores = %5.2fx the bare present (target %s), ", what, ours,
              bare > 0 ? ours / bare : -1.0, target);
  if (floor > 0)
    std::printf("%6.1fx the floor\n", ours / floor);
  else
    std::printf("the floor under a clock tick in 10 s\n");
}

std::string scene_line(const bench::Run& r, const std::string& scene) {
  return r.line("frame-stats: scene " + scene + ":");
}

void print_scene(const char* what, const bench::Run& r) {
  const std::string l = scene_line(r, "gameplay");
  std::printf("  %-34s %s\n", what, l.empty() ? "(no figure)" : l.substr(l.find("scene")).c_str());
}

// Every level's budget and memory, the worst of each, and the heaviest pick-up and parking
// levels' frames at a phone's size, 60 Hz, on three cores of their own.
void levels_part(const Figures& f, double seconds_each) {
  // A small window keeps twenty runs short; the budgets are of the scene, not of its size, and
  // the memory is set against the lit cube at the same size.
  const int w = 960, h = 432;
  std::vector<double> cubes;
  for (int i = 0; i < 3; ++i)
    cubes.push_back(
        bench::run_child(pinned({f.self, "--bare-cube", std::to_string(w), std::to_string(h), "3"}),
                         {})
            .peak_rss_mb);
  const double cube_mb = median(cubes);
  std::printf("every level at %dx%d under the autopilot (game frames, default quality):\n", w, h);
  const std::vector<bench::LevelBudget> all =
      bench::level_budgets(f.bin, f.data + "_level", w, h, seconds_each);
  const bench::LevelBudget* worst[4] = {nullptr, nullptr, nullptr, nullptr};
  const bench::LevelBudget* heaviest[2] = {nullptr, nullptr};  // pick-up, parking
  const bench::LevelBudget* most_mb = nullptr;
  for (const bench::LevelBudget& b : all) {
    std::printf("budget %s %s%s\n", b.name.c_str(),
                b.figures.empty() ? "(no figure)" : b.figures.c_str(), b.won ? "" : " (not won)");
    auto figure = [](const bench::LevelBudget& l, int k) {
      const double v[4] = {l.draws, l.triangles, l.overdraw, l.overdraw_max};
      return v[k];
    };
    for (int k = 0; k < 4; ++k)
      if (!worst[k] || figure(b, k) > figure(*worst[k], k)) worst[k] = &b;
    const bool pickup = b.name.rfind("pickup", 0) == 0;
    if (!heaviest[pickup ? 0 : 1] || b.triangles > heaviest[pickup ? 0 : 1]->triangles)
      heaviest[pickup ? 0 : 1] = &b;
    if (!most_mb || b.peak_mb > most_mb->peak_mb) most_mb = &b;
  }
  for (const bench::LevelBudget& b : all)
    std::printf("memory %s peak %.0f MB = %.2fx the lit cube at %dx%d (%.0f MB; target 1.25x)\n",
                b.name.c_str(), b.peak_mb, cube_mb > 0 ? b.peak_mb / cube_mb : -1.0, w, h, cube_mb);
  if (worst[0])
    std::printf(
        "budget worst: draws=%.0f (%s) triangles=%.0f (%s) overdraw=%.2f (%s) max=%.0f (%s) "
        "(targets 150, 150000, 2.0)\n",
        worst[0]->draws, worst[0]->name.c_str(), worst[1]->triangles, worst[1]->name.c_str(),
        worst[2]->overdraw, worst[2]->name.c_str(), worst[3]->overdraw_max, worst[3]->name.c_str());
  if (most_mb)
    std::printf(
        "memory worst: %s, %.0f MB = %.2fx the lit cube (the overdraw pass's own target and "
        "read-back included)\n",
        most_mb->name.c_str(), most_mb->peak_mb, most_mb->peak_mb / cube_mb);
  // The heaviest of each mode at 2400x1080, 60 Hz, pinned: frame rate, p99, the busiest frame
  // from the level's first frame on (the player has control from then).
  for (const bench::LevelBudget* b : heaviest) {
    if (!b) continue;
    const std::string dir = f.data + "_heavy";
    const bench::Run r =
        bench::run_child({"/usr/bin/taskset", "-c", bench::core_set(0), f.bin, "--data-dir", dir,
                          "--autoplay", b->name, "--seconds", "40"},
                         {"BUSGAME_FRAME_STATS=1", "BUSGAME_WINDOW=2400x1080"});
    const std::string l = scene_line(r, "gameplay");
    std::printf("frames of %s at 2400x1080, 60 Hz cap, cores %s: %s; peak %.0f MB\n",
                b->name.c_str(), bench::core_set(0).c_str(),
                l.empty() ? "(no figure)" : l.substr(l.find("scene")).c_str(), r.peak_rss_mb);
    const std::string wipe = "rm -rf '" + dir + "'";
    if (std::system(wipe.c_str()) != 0)
      std::printf("bench_render: could not remove %s\n", dir.c_str());
  }
}

}  // namespace

// `--help` or anything unknown: the usage, and a failure unless help was asked for.
static int usage(const char* arg) {
  const bool help = std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
  if (!help) std::fprintf(stderr, "bench_render: unknown argument %s\n", arg);
  std::fprintf(help ? stdout : stderr,
               "usage: bench_render [--busgame PATH] [--no-city] [SECONDS [CITY.png]]\n"
               "       bench_render --bare W H SECONDS | --bare-cube W H SECONDS\n");
  return help ? 0 : 2;
}

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc == 5 && std::strcmp(argv[1], "--wait") == 0)
    return bench::bare_wait(std::atoi(argv[2]), std::atoi(argv[3]), std::atof(argv[4]));
  if (argc == 5 &&
      (std::strcmp(argv[1], "--bare") == 0 || std::strcmp(argv[1], "--bare-cube") == 0))
    return bench::bare_present(std::atoi(argv[2]), std::atoi(argv[3]), std::atof(argv[4]),
                               argv[1][6] == '-');
  Figures f;
  f.bin = BUSGAME_BIN;
  f.self = "/proc/self/exe";
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) f.self.assign(self, static_cast<size_t>(n));
  f.data = "/tmp/bench_render_data_" + std::to_string(::getpid());
  bool city = true;
  std::vector<const char*> rest;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--busgame") == 0 && i + 1 < argc)
      f.bin = argv[++i];
    else if (std::strcmp(argv[i], "--no-city") == 0)
      city = false;
    else if (argv[i][0] == '-' || rest.size() == 2)
      return usage(argv[i]);
    else
      rest.push_back(argv[i]);
  }
  const double seconds = !rest.empty() ? std::atof(rest[0]) : 5.0;
  if (!rest.empty() && !(seconds > 0.0)) return usage(rest[0]);

  std::unique_ptr<rt::Xvfb> x;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    x = std::make_unique<rt::Xvfb>("2560x1440x24");
    if (!x->ok()) {
      std::printf("bench_render: %s\n", x->error().c_str());
      return 0;
    }
    ::setenv("DISPLAY", x->display().c_str(), 1);
    std::printf("bench_render: Xvfb on %s\n", x->display().c_str());
  }
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::printf("bench_render: %s\n", f.bin.c_str());

  // BENCH_LEVELS_ONLY=1: only every level's budgets and memory and the heaviest levels' frames;
  // BENCH_LEVEL_SECONDS=S bounds each level's run (default: to its end).
  const char* each = std::getenv("BENCH_LEVEL_SECONDS");
  const double level_seconds = each ? std::atof(each) : 0.0;
  if (std::getenv("BENCH_LEVELS_ONLY")) {
    levels_part(f, level_seconds);
    return 0;
  }
  if (city) {
    const bench::CityFigures c = bench::fps_of_city(seconds, rest.size() > 1 ? rest[1] : nullptr);
    std::printf(
        "city of 2000 boxes, 1 light, fog, 1280x720: %.1f frames per second (target 60), "
        "%.1f ms of CPU per frame over all threads\n",
        c.fps, c.cpu_ms_per_frame);
    if (std::getenv("BENCH_CITY_ONLY")) return 0;
    struct LevelRun {
      const char* what;
      int level, quality;
      bool headlights;
    };
    const char* only = std::getenv("BENCH_LEVEL_ONLY");  // run one of them: its index
    int index = -1;
    for (const LevelRun& r :
         {LevelRun{"day, pick-up 1, sun shadow map", 1, 0, false},
          LevelRun{"night, pick-up 5, lamps, windows, headlights", 5, 0, true},
          LevelRun{"day, pick-up 1, low quality (blob shadows)", 1, 1, false}}) {
      if (only && std::atoi(only) != ++index) continue;
      const bench::CityFigures run =
          bench::fps_of_level(r.level, r.quality, 16.0, 16.0 + seconds, r.headlights);
      std::printf(
          "driving view, %s, 1280x720: %.1f frames per second (target 60), %.1f ms of CPU per "
          "frame\n",
          r.what, run.fps, run.cpu_ms_per_frame);
    }
  }

  // The bare program: CPU at 60 Hz, memory, first frame.
  std::vector<double> bare_cores, bare_peak;
  for (int i = 0; i < 3; ++i) {
    const bench::Run b = bench::run_child(pinned({f.self, "--bare", "1280", "720", "4"}), {});
    bare_cores.push_back(b.cores(1.0, 3.8));
    bare_peak.push_back(b.peak_rss_mb);
  }
  const double bare = median(bare_cores);
  const double bare_mb = median(bare_peak);
  // The floor takes less than a clock tick in a few seconds: measured over ten.
  std::vector<double> wait_cores;
  for (int i = 0; i < 3; ++i)
    wait_cores.push_back(
        bench::run_child(pinned({f.self, "--wait", "1280", "720", "12"}), {}).cores(1.0, 11.5));
  const double floor = median(wait_cores);
  // The median peak memory of three 3 s runs of a reference program.
  auto reference_mb = [&](const char* which, const char* w, const char* h) {
    std::vector<double> peaks;
    for (int i = 0; i < 3; ++i)
      peaks.push_back(bench::run_child(pinned({f.self, which, w, h, "3"}), {}).peak_rss_mb);
    return median(peaks);
  };
  // The least 3D there is: what the driver costs any program that compiles one shader.
  const double cube_mb = reference_mb("--bare-cube", "1280", "720");
  // A phone-shaped window costs any program its bigger buffers: the bare program at that size too.
  const double wide_mb = reference_mb("--bare", "2400", "1080");
  std::printf("bare SDL2 + GLES 3 present at 60 Hz, 1280x720: %.3f cores, peak %.0f MB\n", bare,
              bare_mb);
  std::printf("the floor, the same window only waiting for events: %.4f cores\n", floor);

  // First frames: the bare program's runs and the game's alternate, so that the machine's drift
  // falls on both alike.
  const bool tour_only = std::getenv("BENCH_TOUR_ONLY") != nullptr;
  std::vector<double> firsts, bare_firsts, splashes;
  for (int i = 0; i < (tour_only ? 0 : 9); ++i) {
    const double b = bench::run_child(pinned({f.self, "--bare", "1280", "720", "0.5"}), {})
                         .when("first frame presented");
    if (b >= 0) bare_firsts.push_back(b * 1000.0);
    const bench::Run g = game(f, {"--seconds", "0.5"}, {});
    const double t = g.when("first frame presented"), s = g.when("first scene frame presented");
    if (t >= 0) firsts.push_back(t * 1000.0);
    if (s >= 0) splashes.push_back(s * 1000.0);
  }
  const double ff = median(firsts), bare_ff = median(bare_firsts), sf = median(splashes);
  if (!tour_only) {
    std::printf(
        "process start to first presented frame (the launch backdrop): median %.0f ms = %.2fx "
        "the bare program's %.0f ms, 9 runs each in turn (target 1.3x)\n",
        ff, bare_ff > 0 ? ff / bare_ff : -1.0, bare_ff);
    std::printf("process start to the splash picture: median %.0f ms = %.2fx the bare program's\n",
                sf, bare_ff > 0 ? sf / bare_ff : -1.0);
  }

  // The tour: splash, the main menu 24 s (its orbit; the battery saver switched on 1.5 s in, so
  // that it rests 15 s later, and off again before the level), the level picker, the loading
  // panel, the level, its pause panel, its loading panel, back to the menu.
  const bench::Run tour =
      game(f,
           {"--trace", "--seconds", "51", "--press", "fps30@4.5", "--press", "fps30@26.4",
            "--press", "maintobus@27", "--press", "bustomod@27.6", "--press", "modetoparking@28.2",
            "--press", "parking_level1@28.8", "--press", "pause@38", "--press", "gametomain@42"},
           {});
  const double t_menu = tour.when("trace: load mainmanu"), t_pick = at_end(tour, "press maintobus");
  const double t_saver = at_end(tour, "press fps30");
  double t_saver_off = -1;
  for (const auto& l : tour.lines)
    if (l.text.find("press fps30") != std::string::npos) t_saver_off = l.t;
  const double t_load = at_end(tour, "press parking_level1"),
               t_level = tour.when("trace: load gameplay");
  const double t_pause = at_end(tour, "press pause"), t_back = at_end(tour, "press gametomain");
  std::printf("idle CPU (all threads) against the bare present in the same run:\n");
  ratio_line("splash", tour.cores(0.8, t_menu - 0.2), bare, floor, "0.75x");
  // With the saver on, the menu's motion rests 15 s after the last touch (2 s to wind down).
  ratio_line("main menu, orbiting", tour.cores(t_saver + 0.5, t_saver + 14.5), bare, floor, "4x");
  ratio_line("main menu at rest (battery saver)", tour.cores(t_saver + 17.5, t_saver_off - 0.2),
             bare, floor, "0.23x");
  ratio_line("loading panel", tour.cores(t_load + 0.3, t_level - 0.2), bare, floor, "0.75x");
  ratio_line("level, bus standing", tour.cores(t_level + 1.5, t_pause - 0.2), bare, floor, "-");
  ratio_line("pause panel", tour.cores(t_pause + 0.5, t_back - 0.2), bare, floor, "0.75x");
  const double t_menu2 = tour.when("trace: load mainmanu", 2);
  ratio_line("loading panel, level to menu", tour.cores(t_back + 0.3, t_menu2 - 0.2), bare, floor,
             "0.75x");
  const std::string worst_tour = tour.line("frame-stats: worst frame");

  const bench::Run result = game(f, {"--autoplay", "parking:1"}, {"BUSGAME_WINDOW=2400x1080"});
  const std::string worst_result = result.line("frame-stats: worst frame");
  std::printf(
      "worst frame, boot -> menu -> level -> pause -> loading -> menu at 1280x720: %.1f ms%s\n",
      number_after(worst_tour, "worst frame "),
      worst_tour.empty() ? " (no figure)" : worst_tour.substr(worst_tour.find(" at")).c_str());
  std::printf("worst frame, boot -> menu -> level -> result at 2400x1080: %.1f ms%s (target 50)\n",
              number_after(worst_result, "worst frame "),
              worst_result.empty() ? " (no figure)"
                                   : worst_result.substr(worst_result.find(" at")).c_str());
  print_scene("level of the tour, 1280x720:", tour);
  print_scene("level at 2400x1080, 60 Hz cap:", result);
  if (tour_only) {
    remove_data(f);
    return 0;
  }

  std::printf("peak resident memory (bare program %.0f MB):\n", bare_mb);
  const double menu_mb = tour.peak_at(t_pick), level_mb = tour.peak_at(t_back);
  std::printf("  main menu, 1280x720          %6.0f MB = %.2fx\n", menu_mb, menu_mb / bare_mb);
  std::printf("  level, 1280x720              %6.0f MB = %.2fx (target 1.2x)\n", level_mb,
              level_mb / bare_mb);
  std::printf(
      "  level, 2400x1080             %6.0f MB = %.2fx (target 1.2x); %.2fx the bare program at "
      "2400x1080 (%.0f MB)\n",
      result.peak_rss_mb, result.peak_rss_mb / bare_mb, result.peak_rss_mb / wide_mb, wide_mb);
  std::printf(
      "  the bare program drawing one lit, textured cube: %.0f MB; the level at 1280x720 is %.0f "
      "MB "
      "above it\n",
      cube_mb, level_mb - cube_mb);
  // The rest is the driver's (compiled shaders, the rasteriser's working memory) and the
  // game's own CPU side.
  auto gl_objects = [](const bench::Run& r) {
    return number_after(r.line("frame-stats: GL objects of scene gameplay:"), "at most ");
  };
  std::printf(
      "  the game's own GL objects in the level: %.1f MB at 1280x720, %.1f MB at 2400x1080\n",
      gl_objects(tour), gl_objects(result));

  std::printf("frames per second in a level, no cap (autopilot driving):\n");
  const std::vector<std::string> drive = {"--autoplay", "parking:1", "--seconds", "24"};
  print_scene("1280x720:", game(f, drive, {"BUSGAME_UNCAPPED=1"}));
  print_scene("2400x1080, default render scale:",
              game(f, drive, {"BUSGAME_UNCAPPED=1", "BUSGAME_WINDOW=2400x1080"}));
  print_scene(
      "2400x1080, full resolution:",
      game(f, drive, {"BUSGAME_UNCAPPED=1", "BUSGAME_WINDOW=2400x1080", "BUSGAME_RENDER_SCALE=1"}));

  levels_part(f, level_seconds);
  remove_data(f);
  return 0;
}
