// Platform services of the window: web links through SDL_OpenURL (http/https only, checked by the
// base class), rumble on a haptic device when one exists, network reachability from the offline
// flag. Calls are still recorded like the headless services, for traces and tests.
#pragma once

#include <SDL2/SDL.h>

#include "platform/engine.h"

namespace sdlfe {

class SdlAppServices : public eng::AppServices {
 public:
  SdlAppServices();
  ~SdlAppServices() override;
  SdlAppServices(const SdlAppServices&) = delete;
  SdlAppServices& operator=(const SdlAppServices&) = delete;

  void vibrate(int milliseconds) override;
  bool haptic(HapticKind kind) override;
  bool open_url(const std::string& url) override;

  bool has_rumble() const { return haptic_ != nullptr; }
  // Releases the device before SDL shuts down; later calls just record.
  void shutdown();
  // Where open_url sends an accepted address (SDL_OpenURL by default; tests replace it).
  std::function<bool(const std::string&)> opener;

 private:
  bool rumble(float strength, int milliseconds);
  SDL_Haptic* haptic_ = nullptr;
  bool subsystem_ = false;
};

}  // namespace sdlfe
