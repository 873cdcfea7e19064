/*
 * Turns the object by rotateSpeed per call; with no axis flag set it stays still.
 */
#include "props/roratee.h"

void roratee::rotateMethod() {
  if (rotateX) {
    transform().rotate_self(0, rotateSpeed);
  } else if (rotateY) {
    transform().rotate_self(1, rotateSpeed);
  } else if (rotateZ) {
    transform().rotate_self(2, rotateSpeed);
  }
}
