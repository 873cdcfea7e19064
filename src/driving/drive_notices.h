// Says on screen (and in the log) why the drive just changed under the player: the bus was put
// back on its lane after leaving the road (a "cube" reset zone), or a parking chance was lost (a
// "parkingfail" contact). Sits on the bus beside `gameplay`, which does the resetting and the
// counting; this only tells. Rescue tells through it too (a blocked bus).
#pragma once

#include <string>

#include "platform/engine.h"

class gameplay;

namespace driving {

class DriveNotices : public eng::Component {
 public:
  const gameplay* gp = nullptr;       // for the chances left
  eng::GameObject* banner = nullptr;  // shown while a notice is up
  eng::Text* text = nullptr;
  eng::Image* flash = nullptr;  // a full-screen red tint that fades after a lost chance
  float show_seconds = 3.0f;
  float flash_seconds = 0.6f;
  const std::string& shown() const { return shown_; }
  // Puts a notice up (and in the log) for its full time.
  void tell(const std::string& message) { show(message); }
  // What a lost chance says: how many touches the notice counts and how many chances are left.
  static std::string loss_message(int touches, int chances_left);

  void Start() override;
  void OnTriggerEnter(eng::GameObject& other) override;
  void OnCollisionEnter(eng::GameObject& other) override;
  void Update() override;

 private:
  void show(const std::string& message);
  std::string shown_;
  float left_ = 0.0f, flash_left_ = 0.0f;
  int lost_ = 0;  // chances lost while the current notice has been up
};

}  // namespace driving
