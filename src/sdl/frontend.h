// The windowed front end (SDL2 window, GLES 3 renderer, SDL2_mixer audio, touch/mouse/keyboard
// input, haptics, URL opening) and offscreen capture for headless screenshots.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace sdlfe {

struct Screenshot {
  std::string file;
  double at;  // unscaled seconds
};

struct RunOptions {
  double seconds = -1;  // stop after this many seconds; < 0 runs until the window closes
  std::vector<Screenshot> screenshots;
  bool fullscreen = false;
  int width = 1280, height = 720;
  // Frames paced by need (sdl/frame_pacer.h), swaps waiting for the display where the driver
  // can. Benchmarks turn it off to see the raw frame rate: every iteration draws, unpaced.
  bool vsync = true;
  // Runs before every frame with the unscaled time the frame will have (scripted presses).
  std::function<void(double now)> before_frame;
  // Runs after every frame; returning true ends the loop (autoplay finished).
  std::function<bool(double now)> after_frame;
};

// Opens the window, installs the audio backend and app services into the engine, starts the
// engine (boot scene) and runs frames until quit. Returns the process exit code.
int run_windowed(eng::Engine& engine, const RunOptions& options);

// Renders frames without a window (SDL offscreen video driver / EGL) to write PNG files.
class OffscreenCapture {
 public:
  virtual ~OffscreenCapture() = default;
  // nullptr (and *error set) when no GL context can be made.
  static std::unique_ptr<OffscreenCapture> create(eng::Engine& engine, int width, int height,
                                                  std::string* error);
  virtual bool capture(const std::string& png_path) = 0;
};

}  // namespace sdlfe
