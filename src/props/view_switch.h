// Puts a camera in charge while a panel is up: the panel's view shows while it is open and the
// usual camera takes over again when it closes. Sits on an object that stays active and follows
// the panel every frame, so it never depends on the order in which a scene is torn down.
#pragma once

#include "platform/engine.h"

namespace props {

class ViewSwitch : public eng::Component {
 public:
  eng::GameObject* panel = nullptr;  // whose being open selects the view
  eng::GameObject* view = nullptr;   // camera object shown while the panel is open
  eng::Camera* replaces = nullptr;   // camera switched off meanwhile (saves drawing twice)
  void Start() override { follow(); }
  void LateUpdate() override { follow(); }

 private:
  void follow();
};

}  // namespace props
