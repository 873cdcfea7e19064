/*
 * Carries vibration and link requests to SDL. The constructor tries to open the first haptic
 * device; without one, rumble() reports false and nothing plays. vibrate() and open_url() go
 * through the base class first.
 */
#include "sdl/app_services.h"

#include <algorithm>

namespace sdlfe {

SdlAppServices::SdlAppServices() {
  opener = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  subsystem_ = true;
  if (SDL_NumHaptics() <= 0) return;
  haptic_ = SDL_HapticOpen(0);
  // A device that opens but cannot rumble is closed again, so a non-null haptic_ means rumble is
  // ready.
  if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
    SDL_HapticClose(haptic_);
    haptic_ = nullptr;
  }
}

SdlAppServices::~SdlAppServices() {
  shutdown();
}

void SdlAppServices::shutdown() {
  if (haptic_) SDL_HapticClose(haptic_);
  // Cleared so that the destructor's call does nothing after an explicit shutdown().
  haptic_ = nullptr;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  subsystem_ = false;
}

bool SdlAppServices::rumble(float strength, int milliseconds) {
  if (!haptic_) return false;
  // The clamp precedes the unsigned cast, where a negative length would become huge; 5000 ms plays
  // as 2000.
  return SDL_HapticRumblePlay(haptic_, strength,
                              static_cast<Uint32>(std::clamp(milliseconds, 1, 2000))) == 0;
}

void SdlAppServices::vibrate(int milliseconds) {
  AppServices::vibrate(milliseconds);
  rumble(0.7f, milliseconds);
}

bool SdlAppServices::haptic(HapticKind kind) {
  return kind == HapticKind::HeavyImpact ? rumble(1.0f, 80) : rumble(0.35f, 20);
}

bool SdlAppServices::open_url(const std::string& url) {
  if (!AppServices::open_url(url)) return false;  // not a clean http/https address
  if (opener && !opener(url)) return false;
  return true;
}

}  // namespace sdlfe
