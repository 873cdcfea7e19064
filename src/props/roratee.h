// Decorative spinner: turns its object about one of its own axes by a fixed angle every frame
// (not scaled by frame time, so it keeps turning while the game is paused).
#pragma once

#include "platform/engine.h"

class roratee : public eng::Component {
 public:
  float rotateSpeed = 2.0f;  // degrees per frame
  bool rotateX = false;
  bool rotateY = false;
  bool rotateZ = false;

  void Update() override { rotateMethod(); }
  // One axis per frame: X wins over Y, Y over Z.
  void rotateMethod();
};
