#include "driving/drive_notices.h"

#include <algorithm>
#include <string>

#include "driving/gameplay.h"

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

std::string DriveNotices::loss_message(int touches, int chances_left) {
  const std::string left = chances_left <= 0   ? "no chances left"
                           : chances_left == 1 ? "1 chance left"
                                               : std::to_string(chances_left) + " chances left";
  if (touches <= 1) return "Touched an obstacle: " + left;
  return std::to_string(touches) + " touches, a chance each: " + left;
}

void DriveNotices::OnTriggerEnter(eng::GameObject& other) {
  const std::string& t = other.tag;
  if (t.size() == 5 && t.rfind("cube", 0) == 0 && t[4] >= '1' && t[4] <= '6')
    show("Off the road: the bus is put back on its lane");
}

void DriveNotices::OnCollisionEnter(eng::GameObject& other) {
  if (other.tag != "parkingfail") return;
  // A second touch while the first notice is still up adds to it instead of replacing it, so
  // two chances lost a second apart read as two touches, each costing one.
  const int lost = left_ > 0.0f && lost_ > 0 ? lost_ + 1 : 1;
  show(gp ? loss_message(lost, gp->fail_count) : "Touched an obstacle: a chance lost");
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
