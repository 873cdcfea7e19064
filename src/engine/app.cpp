#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/engine.h"

namespace eng {

void AppServices::vibrate(int) {}

bool AppServices::haptic(HapticKind) {
  return false;  // no device headless
}

// Only web addresses leave the game, and only well-formed ones: no spaces or control
// characters that a browser or store handler could misread.
bool AppServices::open_url(const std::string& url) {
  std::string lower = url;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  const bool web = lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
  const bool clean =
      std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
  return web && clean && url.size() <= 2048;
}

std::string default_data_dir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/busgame";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/busgame";
  return "./busgame-data";
}

}  // namespace eng
