// The windowed main loop: events, scripted input, the engine's frame (which renders through the
// render callback), screenshots read from the back buffer, then the swap.
#include "sdl/frontend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "render/frame_signature.h"
#include "render/png.h"
#include "render/renderer.h"
#include "sdl/app_services.h"
#include "sdl/frame_pacer.h"
#include "sdl/frame_report.h"
#include "sdl/gl_window.h"
#include "sdl/input.h"
#include "sdl/mixer_audio.h"

namespace sdlfe {

namespace {

constexpr const char* kTitle = "City Bus Driver";
// The scene that is a level (drawn at up to 60 frames a second), and the store key of the
// battery saver that draws it at 30.
constexpr const char* kLevelScene = "gameplay";
constexpr const char* kBatterySaverKey = "fps30";

// BUSGAME_FRAME_STATS=1 prints when the first frame is on screen and the frame rate at the end
// (the benchmarks read these lines).
bool frame_stats_wanted() {
  const char* v = std::getenv("BUSGAME_FRAME_STATS");
  return v && *v && *v != '0';
}

// Benchmark knobs: BUSGAME_UNCAPPED=1 draws as fast as the machine can; BUSGAME_WINDOW=WxH sets
// the window's size.
bool uncapped_wanted() {
  const char* v = std::getenv("BUSGAME_UNCAPPED");
  return v && *v && *v != '0';
}
// BUSGAME_RENDER_SCALE=S draws the 3D at that fixed scale (1 = native); unset, the scale is
// dynamic.
float fixed_render_scale() {
  const char* v = std::getenv("BUSGAME_RENDER_SCALE");
  return v && *v ? static_cast<float>(std::atof(v)) : 0.0f;
}
void window_size_override(int& w, int& h) {
  const char* v = std::getenv("BUSGAME_WINDOW");
  int a = 0, b = 0;
  if (v && std::sscanf(v, "%dx%d", &a, &b) == 2 && a > 0 && b > 0) {
    w = a;
    h = b;
  }
}

double seconds_since(Uint64 start) {
  return static_cast<double>(SDL_GetPerformanceCounter() - start) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

bool take_screenshot(const Screenshot& s, int width, int height) {
  const auto px = render::Renderer::read_pixels(width, height);
  std::string err;
  if (!render::write_png(s.file, width, height, px.data(), &err)) {
    std::fprintf(stderr, "busgame: screenshot %s: %s\n", s.file.c_str(), err.c_str());
    return false;
  }
  return true;
}

}  // namespace

int run_windowed(eng::Engine& engine, const RunOptions& options) {
  RunOptions o = options;
  if (uncapped_wanted()) o.vsync = false;
  window_size_override(o.width, o.height);
  // Touches must not also arrive as mouse clicks (they would press twice).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  std::string err;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  auto window = GlWindow::open(kTitle, o.width, o.height, flags, &err);
  if (!window) {
    std::fprintf(stderr, "busgame: %s\n", err.c_str());
    return 1;
  }
  window->set_vsync(o.vsync);

  auto renderer = std::make_unique<render::Renderer>(engine.assets().dir(), fixed_render_scale());
  if (!renderer->init(&err)) {
    std::fprintf(stderr, "busgame: renderer: %s\n", err.c_str());
    return 1;
  }
  if (!renderer->text_error().empty())
    std::fprintf(stderr, "busgame: text disabled: %s\n", renderer->text_error().c_str());

  auto app = std::make_unique<SdlAppServices>();
  app->offline = engine.app().offline;
  SdlAppServices* app_ptr = app.get();
  engine.set_app(std::move(app));

  MixerAudio* audio = nullptr;
  if (auto a = MixerAudio::open(engine, &err)) {
    audio = a.get();
    engine.set_audio_backend(std::move(a));
  } else {
    std::fprintf(stderr, "busgame: no sound: %s\n", err.c_str());
  }

  // The first accelerometer, where there is one (phones); its updates arrive as events.
  SDL_Sensor* accelerometer = nullptr;
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0)
    for (int i = 0; i < SDL_NumSensors() && !accelerometer; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer = SDL_SensorOpen(i);

  InputRouter input(engine);
  auto refresh_size = [&] {
    engine.set_screen_size(window->drawable_size());
    input.set_pixel_ratio(window->pixel_ratio());
  };
  refresh_size();
  input.on_resize = refresh_size;
  input.on_toggle_fullscreen = [&] {
    window->toggle_fullscreen();
    refresh_size();
  };

  // Frames by need (see frame_pacer.h); with vsync off (benchmarks, BUSGAME_UNCAPPED) every
  // iteration draws, unpaced.
  const bool uncapped = !o.vsync;
  FramePacer pacer;
  bool force_draw = false, drew = false, warming = true, level = false;
  std::vector<Screenshot> shots = o.screenshots;
  std::vector<bool> taken(shots.size(), false);
  engine.set_render_callback([&] {
    const eng::Vec2 s = engine.screen_size();
    const int w = static_cast<int>(s.x), h = static_cast<int>(s.y);
    const double now = engine.time().unscaled_time();
    bool shot_due = false;
    for (size_t i = 0; i < shots.size(); ++i) shot_due |= !taken[i] && shots[i].at <= now + 1e-6;
    level = engine.scenes().active_name() == kLevelScene && engine.time().time_scale > 0;
    const bool saver = engine.store().get_int(kBatterySaverKey) != 0;
    drew = uncapped || pacer.should_draw(now, render::frame_signature(engine, w, h), level, saver,
                                         force_draw || shot_due);
    if (drew) renderer->draw(engine, w, h);
    force_draw = false;
  });

  const bool stats = frame_stats_wanted();
  const char* stats_env = std::getenv("BUSGAME_FRAME_STATS");
  FrameReport report(stats && std::atoi(stats_env) >= 2);
  int status = 0;
  engine.start();

  Uint64 last = SDL_GetPerformanceCounter();
  const Uint64 loop_start = last;
  const double tick_counts = FramePacer::kTick * static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 next_tick = loop_start;
  long frames = 0;
  for (bool first = true, running = true; running; first = false) {
    const Uint64 frame_start = SDL_GetPerformanceCounter();
    const double cpu_start = stats ? FrameReport::thread_cpu_ms() : 0.0;
    const double dt = first ? 0.0 : seconds_since(last);
    last = frame_start;

    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      // Without a compositor an uncovered window has lost its picture.
      if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_EXPOSED)
        force_draw = true;
      if (!input.handle(ev)) running = false;
    }
    if (!running) break;

    const double now = engine.time().unscaled_time() + dt;
    if (o.before_frame) o.before_frame(now);
    drew = false;
    engine.run_frame(dt);
    if (audio) audio->refresh_volumes();

    if (drew) {
      const eng::Vec2 size = engine.screen_size();
      for (size_t i = 0; i < shots.size(); ++i)
        if (!taken[i] && shots[i].at <= now + 1e-6) {
          taken[i] = true;
          if (!take_screenshot(shots[i], static_cast<int>(size.x), static_cast<int>(size.y)))
            status = 1;
        }
      window->swap();
      ++frames;
      renderer->scale().frame_took(seconds_since(frame_start) * 1000.0,
                                   FramePacer::interval(level, false) * 1000.0);
    } else if (warming) {
      // Idle iterations (a still splash) do the drivers' first-use work ahead of the menu.
      const eng::Vec2 size = engine.screen_size();
      warming = renderer->warm_up_step(static_cast<int>(size.x), static_cast<int>(size.y));
    }
    if (first && stats) std::fprintf(stderr, "[%.3f] frame-stats: first frame presented\n", now);
    if (stats)
      report.frame(now, seconds_since(frame_start) * 1000.0,
                   FrameReport::thread_cpu_ms() - cpu_start, drew, engine.scenes().active_name());

    if (o.after_frame && o.after_frame(now)) break;
    if (o.seconds >= 0 && now >= o.seconds - 1e-9) break;
    if (engine.app().quit_requested) break;

    // One iteration per tick, on a fixed schedule, never faster whatever the display's rate;
    // a swap that waits for the display only shortens the sleep. Behind schedule (a long
    // frame), the schedule restarts from now instead of rushing to catch up.
    if (uncapped) continue;
    next_tick += static_cast<Uint64>(tick_counts);
    const Uint64 t = SDL_GetPerformanceCounter();
    if (t >= next_tick) {
      next_tick = t;
    } else {
      const double wait =
          static_cast<double>(next_tick - t) / static_cast<double>(SDL_GetPerformanceFrequency());
      SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
  }
  if (stats) {
    const double wall = seconds_since(loop_start);
    std::fprintf(stderr, "[%.3f] frame-stats: %ld frames in %.3f s, %.1f fps\n",
                 engine.time().unscaled_time(), frames, wall, wall > 0 ? frames / wall : 0.0);
    report.finish(engine.time().unscaled_time());
  }
  for (size_t i = 0; i < shots.size(); ++i)
    if (!taken[i]) {
      std::fprintf(stderr, "busgame: screenshot %s not taken: the run ended before %.3f s\n",
                   shots[i].file.c_str(), shots[i].at);
      status = 1;
    }

  // The engine outlives the window: leave it nothing that points into SDL or GL.
  engine.set_render_callback(nullptr);
  if (audio) audio->shutdown();
  app_ptr->shutdown();
  if (accelerometer) SDL_SensorClose(accelerometer);
  SDL_QuitSubSystem(SDL_INIT_SENSOR);
  renderer.reset();
  window.reset();
  return status;
}

}  // namespace sdlfe
