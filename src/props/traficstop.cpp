#include "props/traficstop.h"

#include "platform/pathfollow.h"

// Entries and exits are not counted: the first "backcube" to leave releases the car.
void traficstop::OnTriggerEnter(eng::GameObject& other) {
  if (other.tag != "backcube" || !stp) return;
  stp->hold = true;
  stp->speed = 0.0f;
}

void traficstop::OnTriggerExit(eng::GameObject& other) {
  if (other.tag != "backcube" || !stp) return;
  stp->hold = false;
  stp->speed = release_speed;
}
