// The window as a back end of the runner: events into the engine, the wall clock, the engine's
// frame rendered through its render callback when it is needed (sdl/frame_pacer.h, at the rate
// the game's frame policy asks for), screenshots read from the back buffer, the swap, and the
// pacing sleep to the next 16 ms tick. It knows no scene and no saved setting of the game.
#include "sdl/frontend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/runner.h"
#include "render/frame_signature.h"
#include "render/png.h"
#include "render/renderer.h"
#include "render/ui_pass.h"
#include "sdl/android_bridge.h"
#include "sdl/app_services.h"
#include "sdl/frame_pacer.h"
#include "sdl/frame_report.h"
#include "sdl/gl_window.h"
#include "sdl/input.h"
#include "sdl/lifecycle.h"
#include "sdl/mixer_audio.h"
#include "sdl/platform_window.h"
#include "sdl/render_host.h"

namespace sdlfe {

namespace {

constexpr const char* kTitle = "City Bus Driver";
// The first picture, shown before anything is compiled: the navy behind the splash, which the
// phone's launch window (android/app/src/main/res/values/colors.xml) shows before it.
constexpr float kLaunchBackdrop[3] = {0.06f, 0.09f, 0.16f};

// BUSGAME_FRAME_STATS=1 prints when the first frame (the backdrop) and the first scene frame are
// on screen, per scene the frames drawn and the slowest ones, and the worst frame of the run; 2
// also every frame over 33 ms (the benchmarks read these lines).
int frame_stats_level() {
  const char* v = std::getenv("BUSGAME_FRAME_STATS");
  return v && *v ? std::atoi(v) : 0;
}

// Benchmark knobs: BUSGAME_UNCAPPED=1 draws as fast as the machine can; BUSGAME_WINDOW=WxH sets
// the window's size (BUSGAME_RENDER_SCALE: see render_host.cpp).
bool uncapped_wanted() {
  const char* v = std::getenv("BUSGAME_UNCAPPED");
  return v && *v && *v != '0';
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

}  // namespace

struct SdlFrontend::Impl {
  eng::Engine& engine;
  WindowOptions o;
  std::unique_ptr<GlWindow> window;
  std::unique_ptr<RenderHost> graphics;
  std::unique_ptr<InputRouter> input;
  std::unique_ptr<Lifecycle> life;
  SdlAppServices* app = nullptr;
  MixerAudio* audio = nullptr;
  SDL_Sensor* accelerometer = nullptr;
  bool stats = false;
  std::unique_ptr<FrameReport> report;
  Uint64 last = 0, loop_start = 0, frame_start = 0, next_tick = 0;
  double cpu_start = 0;
  long frames = 0;
  bool opened = false;
  bool sound_tried = false;

  // Frames by need: whether this iteration's frame was drawn, by what policy.
  FramePacer pacer;
  eng::FramePolicy policy;
  bool drew = false;

  Impl(eng::Engine& e, WindowOptions opts) : engine(e), o(opts) {
    if (uncapped_wanted()) o.vsync = false;
    window_size_override(o.width, o.height);
  }
  // With vsync off (benchmarks) every iteration draws, unpaced.
  bool uncapped() const { return !o.vsync; }
  int width() const { return static_cast<int>(engine.screen_size().x); }
  int height() const { return static_cast<int>(engine.screen_size().y); }

  void draw(bool force) {
    // In the background there is no surface to draw on (a screenshot still gets its frame).
    if (life->away() && !force) return;
    // A context lost in the background is rebuilt here, before anything is drawn with it.
    std::string why;
    if (!graphics->ensure_current(&why)) {
      engine.log("graphics: cannot rebuild the GL context: " + why);
      return;
    }
    if (o.frame_policy) policy = o.frame_policy();
    const double now = engine.time().unscaled_time();
    // A frame owed since the last events (back from the background, a lost picture) is drawn
    // whatever the pacer would say: a paused level is a still picture it would not redraw.
    const bool owed = life->take_redraw();
    if (uncapped() ||
        pacer.should_draw(now, render::frame_signature(engine, width(), height()), policy.interval,
                          force || owed,
                          render::screen_cover(engine, width(), height()).cover >= 0)) {
      graphics->renderer().scale().set_level(policy.level_view);
      graphics->renderer().draw(engine, width(), height());
      drew = true;
    }
  }

  // The sound device opens after the first frame is on screen: opening it (a sound server to
  // reach, a device to probe) can take longer than the window itself, and the splash is silent.
  void open_sound() {
    sound_tried = true;
    std::string err;
    if (auto a = MixerAudio::open(engine, &err)) {
      audio = a.get();
      engine.set_audio_backend(std::move(a));
    } else {
      std::fprintf(stderr, "busgame: no sound: %s\n", err.c_str());
    }
  }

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
  p.window->set_vsync(p.o.vsync);
  // Compiling the splash's shaders starts the driver's compiler (15 ms or more): the window
  // shows its backdrop first instead of nothing.
  p.stats = frame_stats_level() > 0;
  p.window->present_clear(kLaunchBackdrop[0], kLaunchBackdrop[1], kLaunchBackdrop[2]);
  if (p.stats)
    std::fprintf(stderr, "[%.3f] frame-stats: first frame presented\n",
                 p.engine.time().unscaled_time());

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

  // The first accelerometer, where there is one (phones); its updates arrive as events.
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0)
    for (int i = 0; i < SDL_NumSensors() && !p.accelerometer; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) p.accelerometer = SDL_SensorOpen(i);

  p.input = std::make_unique<InputRouter>(p.engine);
  p.life = std::make_unique<Lifecycle>(p.engine, *p.input);
  // The clock starts again from now: the first frame back does not step the time away.
  p.life->on_back = [&p] { p.last = SDL_GetPerformanceCounter(); };
  p.life->on_context_reset = [&p] {
    std::string why;
    if (!p.graphics->rebuild(&why)) p.engine.log("graphics: cannot rebuild the GL context: " + why);
  };
  p.refresh_size();
  p.input->on_resize = [&p] { p.refresh_size(); };
  p.input->on_toggle_fullscreen = [&p] {
    p.window->toggle_fullscreen();
    p.refresh_size();
  };
  p.engine.set_render_callback([&p] { p.draw(false); });
  p.report = std::make_unique<FrameReport>(frame_stats_level() >= 2);
  p.last = p.loop_start = p.frame_start = p.next_tick = SDL_GetPerformanceCounter();
  p.cpu_start = p.stats ? FrameReport::thread_cpu_ms() : 0.0;
  p.opened = true;
  return true;
}

double SdlFrontend::next_delta() {
  Impl& p = *p_;
  p.frame_start = SDL_GetPerformanceCounter();
  if (p.stats) p.cpu_start = FrameReport::thread_cpu_ms();
  p.drew = false;
  // Time spent in the background is no time of the game's.
  const double dt = p.life->away() ? 0.0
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
    p.life->handle(ev);
    if (!p.input->handle(ev)) running = false;
  }
  // The phone's cut-out and bars, as its activity last reported them.
  if (eng::Insets safe; take_reported_safe_area(&safe)) p.engine.set_safe_area(safe);
  return running;
}

bool SdlFrontend::capture(const std::string& png_path, std::string* error) {
  // A frame the pacer skipped is drawn now: the picture must be of this frame.
  if (!p_->drew) p_->draw(true);
  const eng::Vec2 size = p_->engine.screen_size();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  const auto px = render::Renderer::read_pixels(w, h);
  return render::write_png(png_path, w, h, px.data(), error);
}

void SdlFrontend::present() {
  Impl& p = *p_;
  if (p.audio) p.audio->refresh_volumes();
  render::Renderer& renderer = p.graphics->renderer();
  if (p.drew) {
    p.window->swap();
    ++p.frames;
    if (p.frames == 1 && p.stats)
      std::fprintf(stderr, "[%.3f] frame-stats: first scene frame presented\n",
                   p.engine.time().unscaled_time());
    // The phone keeps its back gesture off the steering and the pedals: their places, every
    // few frames (a control moves at most with a scene's layout).
    if (p.frames % 8 == 1) publish_gesture_guards(gesture_guards(p.engine));
    renderer.scale().frame_took(seconds_since(p.frame_start) * 1000.0, p.policy.budget * 1000.0);
  } else if (p.policy.warm_up_when_idle || renderer.covered()) {
    // Idle iterations of a still screen the game names (the splash) and of loading panels do
    // the drivers' first-use work ahead of the menu and the level (the night's only before a
    // night level).
    renderer.warm_up_step(p.width(), p.height(), p.engine.render_settings().night_ahead);
  }
  if (p.stats) {
    p.report->frame(p.engine.time().unscaled_time(), seconds_since(p.frame_start) * 1000.0,
                    FrameReport::thread_cpu_ms() - p.cpu_start, p.drew,
                    p.engine.scenes().active_name());
    // The renderer's objects change as it draws: idle iterations need not count them again.
    if (p.drew) {
      p.report->memory(renderer.gpu_memory());
      p.report->budget(renderer.budget());
    }
  }
  if (!p.sound_tried && p.frames > 0) p.open_sound();
  if (p.uncapped()) return;
  // One iteration per tick on a fixed schedule, never faster whatever the display's rate; a
  // swap that waits for the display only shortens the sleep. Behind schedule (a long frame),
  // the schedule restarts from now instead of rushing to catch up.
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  p.next_tick += static_cast<Uint64>(FramePacer::kTick * freq);
  const Uint64 t = SDL_GetPerformanceCounter();
  if (t >= p.next_tick)
    p.next_tick = t;
  else
    SDL_Delay(static_cast<Uint32>(static_cast<double>(p.next_tick - t) / freq * 1000.0));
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
    p.report->finish(p.engine.time().unscaled_time());
  }
  // The engine outlives the window: leave it nothing that points into SDL or GL.
  p.engine.set_render_callback(nullptr);
  if (p.audio) p.audio->shutdown();
  p.app->shutdown();
  if (p.accelerometer) SDL_SensorClose(p.accelerometer);
  p.accelerometer = nullptr;
  SDL_QuitSubSystem(SDL_INIT_SENSOR);
  p.life.reset();
  p.input.reset();
  p.graphics.reset();
  p.window.reset();
}

long SdlFrontend::frames_presented() const {
  return p_->frames;
}

int run_windowed(eng::Engine& engine, const WindowOptions& window, app::RunnerOptions run) {
  SdlFrontend fe(engine, window);
  return app::Runner(engine, fe, std::move(run)).run();
}

}  // namespace sdlfe
