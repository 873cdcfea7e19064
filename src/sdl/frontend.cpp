// The window as a back end of the runner: events into the engine, the wall clock, the engine's
// frame rendered through its render callback, screenshots read from the back buffer, the swap.
#include "sdl/frontend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/runner.h"
#include "render/png.h"
#include "render/renderer.h"
#include "sdl/app_services.h"
#include "sdl/gl_window.h"
#include "sdl/input.h"
#include "sdl/mixer_audio.h"
#include "sdl/platform_window.h"
#include "sdl/render_host.h"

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

}  // namespace

struct SdlFrontend::Impl {
  eng::Engine& engine;
  WindowOptions o;
  std::unique_ptr<GlWindow> window;
  std::unique_ptr<RenderHost> graphics;
  std::unique_ptr<InputRouter> input;
  SdlAppServices* app = nullptr;
  MixerAudio* audio = nullptr;
  SDL_Sensor* accelerometer = nullptr;
  bool vsync = false;
  int refresh = 60;
  bool stats = false;
  Uint64 last = 0, loop_start = 0, frame_start = 0, pace_check_from = 0;
  long frames = 0;
  bool opened = false;
  bool away = false;  // in the background: the clock stands still

  Impl(eng::Engine& e, WindowOptions opts) : engine(e), o(opts) {}

  void refresh_size() {
    engine.set_screen_size(window->drawable_size());
    input->set_pixel_ratio(window->pixel_ratio());
  }
};

SdlFrontend::SdlFrontend(eng::Engine& engine, WindowOptions options)
    : p_(std::make_unique<Impl>(engine, options)) {}

SdlFrontend::~SdlFrontend() {
  close();
}

bool SdlFrontend::open(std::string* error) {
  Impl& p = *p_;
  apply_platform_hints();
  p.window =
      GlWindow::open(kTitle, p.o.width, p.o.height, platform_window_flags(p.o.fullscreen), error);
  if (!p.window) return false;
  p.vsync = p.o.vsync && p.window->set_vsync(true);
  if (!p.o.vsync) p.window->set_vsync(false);
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(p.window->window()), &mode) == 0 &&
      mode.refresh_rate >= 30)
    p.refresh = mode.refresh_rate;

  p.graphics = std::make_unique<RenderHost>(p.engine, *p.window);
  std::string err;
  if (!p.graphics->open(&err)) {
    *error = "renderer: " + err;
    p.graphics.reset();
    p.window.reset();
    return false;
  }
  if (!p.graphics->renderer().text_error().empty())
    std::fprintf(stderr, "busgame: text disabled: %s\n",
                 p.graphics->renderer().text_error().c_str());

  auto app = std::make_unique<SdlAppServices>();
  app->offline = p.engine.app().offline;
  p.app = app.get();
  p.engine.set_app(std::move(app));

  if (auto a = MixerAudio::open(p.engine, &err)) {
    p.audio = a.get();
    p.engine.set_audio_backend(std::move(a));
  } else {
    std::fprintf(stderr, "busgame: no sound: %s\n", err.c_str());
  }

  // The first accelerometer, where there is one (phones); its updates arrive as events.
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0)
    for (int i = 0; i < SDL_NumSensors() && !p.accelerometer; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) p.accelerometer = SDL_SensorOpen(i);

  p.input = std::make_unique<InputRouter>(p.engine);
  p.refresh_size();
  p.input->on_resize = [&p] { p.refresh_size(); };
  p.input->on_toggle_fullscreen = [&p] {
    p.window->toggle_fullscreen();
    p.refresh_size();
  };
  p.engine.set_render_callback([&p] {
    // A context lost in the background is rebuilt here, before anything is drawn with it.
    std::string why;
    if (!p.graphics->ensure_current(&why)) {
      p.engine.log("graphics: cannot rebuild the GL context: " + why);
      return;
    }
    const eng::Vec2 s = p.engine.screen_size();
    p.graphics->renderer().draw(p.engine, static_cast<int>(s.x), static_cast<int>(s.y));
  });
  p.stats = frame_stats_wanted();
  p.last = p.loop_start = p.frame_start = p.pace_check_from = SDL_GetPerformanceCounter();
  p.opened = true;
  return true;
}

double SdlFrontend::next_delta() {
  Impl& p = *p_;
  p.frame_start = SDL_GetPerformanceCounter();
  // Time spent in the background is no time of the game's.
  const double dt = p.away ? 0.0
                           : static_cast<double>(p.frame_start - p.last) /
                                 static_cast<double>(SDL_GetPerformanceFrequency());
  p.last = p.frame_start;
  return dt;
}

bool SdlFrontend::poll_events() {
  Impl& p = *p_;
  bool running = true;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_APP_WILLENTERBACKGROUND:
        // The last word before the phone freezes the process: the level pauses now.
        p.away = true;
        p.engine.notify_app_pause(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        // The clock starts again from now: the first frame back does not step the time away.
        p.away = false;
        p.last = SDL_GetPerformanceCounter();
        p.engine.notify_app_pause(false);
        break;
      case SDL_RENDER_DEVICE_RESET: {
        std::string why;
        if (!p.graphics->rebuild(&why))
          p.engine.log("graphics: cannot rebuild the GL context: " + why);
        break;
      }
      default:
        break;
    }
    if (!p.input->handle(ev)) running = false;
  }
  return running;
}

bool SdlFrontend::capture(const std::string& png_path, std::string* error) {
  const eng::Vec2 size = p_->engine.screen_size();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  const auto px = render::Renderer::read_pixels(w, h);
  return render::write_png(png_path, w, h, px.data(), error);
}

void SdlFrontend::present() {
  Impl& p = *p_;
  if (p.audio) p.audio->refresh_volumes();
  p.window->swap();
  ++p.frames;
  if (p.frames == 1 && p.stats)
    std::fprintf(stderr, "[%.3f] frame-stats: first frame presented\n",
                 p.engine.time().unscaled_time());
  // A swap interval the driver accepts may still not wait (Xvfb, some compositors): when the
  // first frames come much faster than the display's rate, pace them ourselves.
  // (Frames 10 to 40 are timed: the first ones carry start-up work.)
  if (p.frames == 10) p.pace_check_from = SDL_GetPerformanceCounter();
  if (p.vsync && p.frames == 40 && seconds_since(p.pace_check_from) < 30 * 0.6 / p.refresh)
    p.vsync = false;
  // Without a working swap interval, sleep to the display's rate rather than spin.
  if (p.o.vsync && !p.vsync) {
    const double spent = seconds_since(p.frame_start), target = 1.0 / p.refresh;
    if (spent < target) SDL_Delay(static_cast<Uint32>((target - spent) * 1000.0));
  }
}

void SdlFrontend::close() {
  Impl& p = *p_;
  if (!p.opened) return;
  p.opened = false;
  if (p.stats) {
    const double wall = seconds_since(p.loop_start);
    std::fprintf(stderr, "[%.3f] frame-stats: %ld frames in %.3f s, %.1f fps\n",
                 p.engine.time().unscaled_time(), p.frames, wall,
                 wall > 0 ? static_cast<double>(p.frames) / wall : 0.0);
  }
  // The engine outlives the window: leave it nothing that points into SDL or GL.
  p.engine.set_render_callback(nullptr);
  if (p.audio) p.audio->shutdown();
  p.app->shutdown();
  if (p.accelerometer) SDL_SensorClose(p.accelerometer);
  p.accelerometer = nullptr;
  SDL_QuitSubSystem(SDL_INIT_SENSOR);
  p.input.reset();
  p.graphics.reset();
  p.window.reset();
}

int run_windowed(eng::Engine& engine, const RunOptions& o) {
  SdlFrontend window(engine, o);
  app::RunnerOptions ro;
  ro.seconds = o.seconds;
  for (const Screenshot& s : o.screenshots) ro.screenshots.push_back({s.file, s.at});
  ro.before_frame = o.before_frame;
  ro.finished = o.after_frame;
  return app::Runner(engine, window, std::move(ro)).run();
}

}  // namespace sdlfe
