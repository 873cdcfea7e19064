// The windowed back end (SDL2 window, GLES 3 renderer, SDL2_mixer audio, touch/mouse/keyboard
// input, haptics, URL opening) and offscreen capture for headless screenshots. The frame loop
// itself is the runner's (app/runner.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/runner.h"
#include "platform/engine.h"
#include "platform/frontend.h"

namespace sdlfe {

struct WindowOptions {
  bool fullscreen = false;
  int width = 1280, height = 720;
  // Frames paced by need (sdl/frame_pacer.h), swaps waiting for the display where the driver
  // can. Benchmarks turn it off to see the raw frame rate: every iteration draws, unpaced.
  bool vsync = true;
  // The game's word on how its frames are drawn, asked before each one; unset: FramePolicy{}.
  std::function<eng::FramePolicy()> frame_policy;
};

// The window as a runner back end: opening it installs the app services into the engine, and
// the audio backend follows once the first frame is presented; closing leaves the engine
// nothing that points into SDL or GL.
class SdlFrontend : public eng::Frontend {
 public:
  SdlFrontend(eng::Engine& engine, WindowOptions options);
  ~SdlFrontend() override;
  bool open(std::string* error) override;
  double next_delta() override;
  bool poll_events() override;
  bool can_capture(std::string*) override { return true; }
  bool capture(const std::string& png_path, std::string* error) override;
  void present() override;
  void close() override;
  // Frames drawn and shown so far (tests and figures).
  long frames_presented() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> p_;
};

// Shorthand for tests, tools and benchmarks: the window under the runner. Returns the process
// exit code.
int run_windowed(eng::Engine& engine, const WindowOptions& window, app::RunnerOptions run);

// Renders frames without a window (SDL offscreen video driver / EGL) to write PNG files.
class OffscreenCapture : public eng::FrameCapture {
 public:
  // nullptr (and *error set) when no GL context can be made.
  static std::unique_ptr<OffscreenCapture> create(eng::Engine& engine, int width, int height,
                                                  std::string* error);
};

}  // namespace sdlfe
