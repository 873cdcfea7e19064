#include "props/whel.h"

#include "platform/haptics.h"

void whel::OnTriggerEnter(eng::GameObject& other) {
  if (other.tag != "rock") return;
  if (sb) sb->selection();
  if (v_sound) v_sound->play();  // from the start, also when the last bump still sounds
}
