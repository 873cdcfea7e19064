// Platform services for tests: the engine's headless services, recording what the game asked
// for (vibrations, haptic effects, opened addresses).
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace bt {

class RecordingApp : public eng::AppServices {
 public:
  void vibrate(int milliseconds) override {
    AppServices::vibrate(milliseconds);
    ++vibrations;
  }
  bool haptic(HapticKind kind) override {
    haptics.push_back(kind);
    return AppServices::haptic(kind);
  }
  bool open_url(const std::string& url) override {
    if (!AppServices::open_url(url)) return false;
    opened_urls.push_back(url);
    return true;
  }
  int vibrations = 0;
  std::vector<HapticKind> haptics;
  std::vector<std::string> opened_urls;
};

// Installs recording services into the engine and returns them.
inline RecordingApp& install_recording_app(eng::Engine& e) {
  auto app = std::make_unique<RecordingApp>();
  RecordingApp& r = *app;
  e.set_app(std::move(app));
  return r;
}

// The recording services of an engine that had them installed.
inline RecordingApp& recording_app(eng::Engine& e) {
  return static_cast<RecordingApp&>(e.app());
}

}  // namespace bt
