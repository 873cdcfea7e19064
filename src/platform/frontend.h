// A back end the runner (app/runner.h) drives frames through: the window (sdl/) or none at all
// (app/headless_frontend.h). The runner owns what is the same in both (time limits, scripted
// input, screenshots, the autopilot's end, the remote driver); a back end owns only its events,
// its clock, showing a frame and reading one back.
#pragma once

#include <string>

namespace eng {

// How the game wants its frames drawn, asked by the window before each frame it may draw. The
// window obeys it and knows nothing else of the game (no scene names, no saved settings): it
// still draws a frame only when the picture would differ, and always one on coming back to the
// foreground.
struct FramePolicy {
  // While the picture changes, at most one frame per this many seconds.
  double interval = 1.0 / 30.0;
  // A drawn frame longer than this (s) lowers the 3D's resolution a step; shorter ones raise it.
  double budget = 1.0 / 30.0;
  // The 3D is a level's (running or paused): drawn as sharp as a level, never as a dimmed
  // backdrop.
  bool level_view = false;
  // Iterations that draw nothing may do the GL driver's first-use work: only on a still screen
  // (a splash, a loading panel), where a step of shader compiling does not show.
  bool warm_up_when_idle = false;
};

class Frontend {
 public:
  virtual ~Frontend() = default;
  // Opens what the back end needs (window, GL, audio) and installs its services into the engine.
  // False, with *error set, when it cannot.
  virtual bool open(std::string* error) = 0;
  // Unscaled seconds the coming frame advances the clock by (0 for the first frame).
  virtual double next_delta() = 0;
  // Hands pending input to the engine; false when the user asked to quit (window closed).
  virtual bool poll_events() = 0;
  // Whether capture() can work; *why says why not.
  virtual bool can_capture(std::string* why) = 0;
  // Writes a PNG of the frame that has just run (before it is presented).
  virtual bool capture(const std::string& png_path, std::string* error) = 0;
  // Shows the frame that has just run.
  virtual void present() = 0;
  // Leaves the engine nothing that points into the back end; called once after the last frame.
  virtual void close() = 0;
};

// Renders the current frame somewhere off screen and writes it as a PNG (headless screenshots).
class FrameCapture {
 public:
  virtual ~FrameCapture() = default;
  virtual bool capture(const std::string& png_path) = 0;
};

// Told when the app goes to the background and comes back (window focus, phone lifecycle).
// Provided as engine.service<ForegroundListener>() by whoever cares (the ads network).
class ForegroundListener {
 public:
  virtual ~ForegroundListener() = default;
  virtual void set_app_foreground(bool foreground) = 0;
};

}  // namespace eng
