// Records a won level: put it on the driving scene's level-complete panels and nowhere else,
// since every enable counts as a win. It marks the panel's reward owed in the same commit; the
// reward display below it on the panel (children wake after their parent) pays and clears it.
#pragma once

#include "platform/engine.h"

class levellock : public eng::Component {
 public:
  void OnEnable() override;
};
