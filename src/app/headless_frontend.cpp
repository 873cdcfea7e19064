/*
 * Gives the engine its screen size on opening, and sends captures through can_capture(), which
 * builds the renderer once and keeps it for later shots.
 */
#include "app/headless_frontend.h"

namespace app {

bool HeadlessFrontend::open(std::string*) {
  engine_.set_screen_size({static_cast<float>(width_), static_cast<float>(height_)});
  return true;
}

bool HeadlessFrontend::can_capture(std::string* why) {
  if (capture_) return true;
  if (!make_capture_) {
    *why = "this build has no offscreen renderer";
    return false;
  }
  // A factory that returns null leaves capture_ empty, so the next call tries again.
  capture_ = make_capture_(engine_, width_, height_, why);
  return capture_ != nullptr;
}

bool HeadlessFrontend::capture(const std::string& png_path, std::string* error) {
  std::string why;
  if (!can_capture(&why)) {
    *error = why;
    return false;
  }
  if (capture_->capture(png_path)) return true;
  *error = "the file could not be written";
  return false;
}

}  // namespace app
