#include "driving/drive_notices.h"

#include <algorithm>
#include <string>

namespace driving {

void DriveNotices::Start() {
  if (banner) banner->set_active(false);
  if (flash) flash->object().set_active(false);
}

void DriveNotices::show(const std::string& message) {
  lost_ = 0;
  shown_ = message;
  left_ = show_seconds;
  if (text) text->text = message;
  if (banner) banner->set_active(true);
  engine().log("notice: " + message);
}

void DriveNotices::OnTriggerEnter(eng::GameObject& other) {
  const std::string& t = other.tag;
  if (t.size() == 5 && t.rfind("cube", 0) == 0 && t[4] >= '1' && t[4] <= '6')
    show("Off the road: the bus is put back on its lane");
}

void DriveNotices::OnCollisionEnter(eng::GameObject& other) {
  if (other.tag != "parkingfail") return;
  // A second touch while the first notice is still up adds to it instead of replacing it, so
  // two chances lost a second apart read as two.
  const int lost = left_ > 0.0f && lost_ > 0 ? lost_ + 1 : 1;
  show(lost == 1 ? "Touched an obstacle: one chance lost"
                 : "Touched an obstacle again: " + std::to_string(lost) + " chances lost");
  lost_ = lost;
  flash_left_ = flash_seconds;
  if (flash) flash->object().set_active(true);
}

void DriveNotices::Update() {
  // Unscaled: the notice goes on fading while an end panel has frozen the game.
  const float dt = static_cast<float>(engine().time().unscaled_delta());
  if (left_ > 0.0f) {
    left_ -= dt;
    if (left_ <= 0.0f && banner) banner->set_active(false);
  }
  if (flash_left_ > 0.0f) {
    flash_left_ -= dt;
    if (flash) {
      flash->color.a = 0.45f * std::max(0.0f, flash_left_) / flash_seconds;
      if (flash_left_ <= 0.0f) flash->object().set_active(false);
    }
  }
}

}  // namespace driving
