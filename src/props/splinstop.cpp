#include "props/splinstop.h"

#include "platform/pathfollow.h"

void splinstop::OnTriggerEnter(eng::GameObject& other) {
  if (other.tag != "backcube" || !stp) return;
  stp->pause(0.0f);  // no time limit: paused until a leave resumes it
}

void splinstop::OnTriggerExit(eng::GameObject& other) {
  if (other.tag != "backcube" || !stp) return;
  stp->resume();
}
