// Lock display of the pick-up level panel: hides the locks of the levels already open.
#pragma once

#include "menu/level_locks.h"

class picklevellockimg : public eng::Component {
 public:
  menu::LockImages levels{};

  void Start() override;
  void unlock(int a);
};
