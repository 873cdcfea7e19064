// The windowed main loop: events, scripted input, the engine's frame (which renders through the
// render callback), screenshots read from the back buffer, then the swap.
#include "sdl/frontend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "render/png.h"
#include "render/renderer.h"
#include "sdl/app_services.h"
#include "sdl/gl_window.h"
#include "sdl/input.h"
#include "sdl/mixer_audio.h"
#include "sdl/platform_window.h"

namespace sdlfe {

namespace {

constexpr const char* kTitle = "City Bus Driver";

// BUSGAME_FRAME_STATS=1 prints when the first frame is on screen and the frame rate at the end
// (the benchmarks read these lines).
bool frame_stats_wanted() {
  const char* v = std::getenv("BUSGAME_FRAME_STATS");
  return v && *v && *v != '0';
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

int run_windowed(eng::Engine& engine, const RunOptions& o) {
  apply_platform_hints();
  std::string err;
  auto window =
      GlWindow::open(kTitle, o.width, o.height, platform_window_flags(o.fullscreen), &err);
  if (!window) {
    std::fprintf(stderr, "busgame: %s\n", err.c_str());
    return 1;
  }
  bool vsync = o.vsync && window->set_vsync(true);
  if (!o.vsync) window->set_vsync(false);
  int refresh = 60;
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window->window()), &mode) == 0 &&
      mode.refresh_rate >= 30)
    refresh = mode.refresh_rate;

  auto renderer = std::make_unique<render::Renderer>(engine.assets().dir());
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

  engine.set_render_callback([&] {
    const eng::Vec2 s = engine.screen_size();
    renderer->draw(engine, static_cast<int>(s.x), static_cast<int>(s.y));
  });

  const bool stats = frame_stats_wanted();
  std::vector<Screenshot> shots = o.screenshots;
  std::vector<bool> taken(shots.size(), false);
  int status = 0;
  engine.start();

  Uint64 last = SDL_GetPerformanceCounter();
  const Uint64 loop_start = last;
  long frames = 0;
  Uint64 pace_check_from = loop_start;
  for (bool first = true, running = true; running; first = false) {
    const Uint64 frame_start = SDL_GetPerformanceCounter();
    const double dt = first ? 0.0 : seconds_since(last);
    last = frame_start;

    SDL_Event ev;
    while (SDL_PollEvent(&ev))
      if (!input.handle(ev)) running = false;
    if (!running) break;

    const double now = engine.time().unscaled_time() + dt;
    if (o.before_frame) o.before_frame(now);
    engine.run_frame(dt);
    if (audio) audio->refresh_volumes();

    const eng::Vec2 size = engine.screen_size();
    for (size_t i = 0; i < shots.size(); ++i)
      if (!taken[i] && shots[i].at <= now + 1e-6) {
        taken[i] = true;
        if (!take_screenshot(shots[i], static_cast<int>(size.x), static_cast<int>(size.y)))
          status = 1;
      }
    window->swap();
    ++frames;
    if (first && stats) std::fprintf(stderr, "[%.3f] frame-stats: first frame presented\n", now);

    if (o.after_frame && o.after_frame(now)) break;
    if (o.seconds >= 0 && now >= o.seconds - 1e-9) break;
    if (engine.app().quit_requested) break;

    // A swap interval the driver accepts may still not wait (Xvfb, some compositors): when the
    // first frames come much faster than the display's rate, pace them ourselves.
    // (Frames 10 to 40 are timed: the first ones carry start-up work.)
    if (frames == 10) pace_check_from = SDL_GetPerformanceCounter();
    if (vsync && frames == 40 && seconds_since(pace_check_from) < 30 * 0.6 / refresh) vsync = false;
    // Without a working swap interval, sleep to the display's rate rather than spin.
    if (o.vsync && !vsync) {
      const double spent = seconds_since(frame_start), target = 1.0 / refresh;
      if (spent < target) SDL_Delay(static_cast<Uint32>((target - spent) * 1000.0));
    }
  }
  if (stats) {
    const double wall = seconds_since(loop_start);
    std::fprintf(stderr, "[%.3f] frame-stats: %ld frames in %.3f s, %.1f fps\n",
                 engine.time().unscaled_time(), frames, wall, wall > 0 ? frames / wall : 0.0);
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
