// Text forms of the SDK's value types (declared in platform/ads.h).
#include "platform/ads.h"

namespace ads {

std::string to_string(AppState state) {
  return state == AppState::Foreground ? "Foreground" : "Background";
}

std::string AdError::to_string() const {
  return "{ \"Code\": " + std::to_string(code) + ", \"Domain\": \"" + domain +
         "\", \"Message\": \"" + message + "\" }";
}

}  // namespace ads
