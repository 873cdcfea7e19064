// The back end with no window and no audio device: a virtual clock of 60 frames a second, so a
// run is the same on every machine and as fast as the CPU allows. Screenshots render off screen
// through the capture the factory makes (SDL's offscreen driver / EGL), made on first need.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine.h"
#include "platform/frontend.h"

namespace app {

class HeadlessFrontend : public eng::Frontend {
 public:
  static constexpr double kFrame = 1.0 / 60.0;
  using CaptureFactory = std::function<std::unique_ptr<eng::FrameCapture>(
      eng::Engine& engine, int width, int height, std::string* error)>;

  HeadlessFrontend(eng::Engine& engine, int width, int height, CaptureFactory make_capture)
      : engine_(engine), width_(width), height_(height), make_capture_(std::move(make_capture)) {}

  bool open(std::string* error) override;
  double next_delta() override { return kFrame; }
  bool poll_events() override { return true; }
  bool can_capture(std::string* why) override;
  bool capture(const std::string& png_path, std::string* error) override;
  void present() override {}
  void close() override { capture_.reset(); }

 private:
  eng::Engine& engine_;
  int width_, height_;
  CaptureFactory make_capture_;
  std::unique_ptr<eng::FrameCapture> capture_;
};

}  // namespace app
