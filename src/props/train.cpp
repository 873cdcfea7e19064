/*
 * Runs a timed crossing once a traincube is met. The trigger starts the sound, sets the scenery
 * for the level and shows the train. The load_train sequence then waits, hides the train and
 * enables both barrier animators for lift_seconds.
 */
#include "props/train.h"

#include "menu/mainmanu.h"

namespace {

void show(eng::GameObject* o, bool on) {
  if (o) o->set_active(on);
}
void run(eng::Animator* a, bool on) {
  if (a) a->set_enabled(on);
}

}  // namespace

void train::Start() {
  if (mainmanu::pk_levelno == 4 || mainmanu::pk_levelno == 6) show(m_env, false);
}

void train::OnTriggerEnter(eng::GameObject& other) {
  if (other.tag != "traincube") return;
  show(t_sound, true);
  other.set_active(false);
  // Levels 4 and 6 fall to the default, so the m_env hidden in Start stays hidden.
  switch (mainmanu::pk_levelno) {
    case 1:
    case 5:
    case 7:
      show(m_env, true);
      break;
    case 8:
      show(m_env, false);
      show(stp_8, true);
      break;
    default:
      break;
  }
  show(traain, true);
  start_sequence(load_train());
}

eng::Sequence train::load_train() {
  co_await eng::seconds(pass_seconds);
  show(traain, false);
  run(b1, true);
  run(b2, true);
  show(t_sound, false);
  show(green_light, true);
  show(red_light, false);
  co_await eng::seconds(lift_seconds);
  // The barriers stay where two seconds of lifting left them.
  run(b1, false);
  run(b2, false);
}
