// Records a won level: put it on the driving scene's level-complete panels and nowhere else,
// since every enable counts as a win.
#pragma once

#include "platform/engine.h"

class levellock : public eng::Component {
 public:
  void OnEnable() override;
};
