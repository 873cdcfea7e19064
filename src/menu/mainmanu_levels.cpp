// The menu controller's twenty level buttons: one shared handler, twenty named entry points.
#include "menu/mainmanu.h"
#include "state/loading.h"
#include "state/modes.h"

// A button finds its handler by position, so the order here decides which level it starts. The
// array's size is fixed at ten: leaving an entry out still compiles and puts a null member pointer
// at the end.
const std::array<mainmanu::Operation, 10> mainmanu::pk_level_ops = {
    &mainmanu::pk_level1, &mainmanu::pk_level2, &mainmanu::pk_level3, &mainmanu::pk_level4,
    &mainmanu::pk_level5, &mainmanu::pk_level6, &mainmanu::pk_level7, &mainmanu::pk_level8,
    &mainmanu::pk_level9, &mainmanu::pk_level10};

const std::array<mainmanu::Operation, 10> mainmanu::parking_level_ops = {
    &mainmanu::parking_level1, &mainmanu::parking_level2, &mainmanu::parking_level3,
    &mainmanu::parking_level4, &mainmanu::parking_level5, &mainmanu::parking_level6,
    &mainmanu::parking_level7, &mainmanu::parking_level8, &mainmanu::parking_level9,
    &mainmanu::parking_level10};

// No lock check here: a locked level's lock image lies over its button and takes the touch.
void mainmanu::choose_level(bool pickup, std::int32_t level) {
  click();
  (pickup ? pk_levelno : pr_levelno) = level;
  // The level number alone does not tell a win which mode it belongs to: levellock goes by
  // formode, set on the way to this panel, so pickup has to agree with it.
  eng::GameObject* panel = pickup ? pick_level : parking_level;
  if (panel) panel->set_active(false);
  if (loading_panel) loading_panel->set_active(true);
  // Written on every choice, so a day level clears what a night level left, and before the
  // sequence that loads the driving scene starts.
  engine().render_settings().night_ahead =
      modes::by_night(pickup ? modes::pickup : modes::parking, level);
  start_sequence(loadlevel());
}

eng::Sequence mainmanu::loadlevel() {
  // The callback holds the engine's address rather than this, so the load itself reads nothing
  // from the controller.
  return loading_sequence(1, 4, [e = &engine()] { e->scenes().load("gameplay"); });
}

void mainmanu::pk_level1() {
  choose_level(true, 1);
}
void mainmanu::pk_level2() {
  choose_level(true, 2);
}
void mainmanu::pk_level3() {
  choose_level(true, 3);
}
// Levels count from 1: with pk_levelno at 4, a win raises a lower stored count to 5, and
// hide_locks given 5 clears levels 2 to 5.
void mainmanu::pk_level4() {
  choose_level(true, 4);
}
void mainmanu::pk_level5() {
  choose_level(true, 5);
}
void mainmanu::pk_level6() {
  choose_level(true, 6);
}
void mainmanu::pk_level7() {
  choose_level(true, 7);
}
void mainmanu::pk_level8() {
  choose_level(true, 8);
}
void mainmanu::pk_level9() {
  choose_level(true, 9);
}
void mainmanu::pk_level10() {
  choose_level(true, 10);
}
// False writes pr_levelno and leaves pk_levelno as it was.
void mainmanu::parking_level1() {
  choose_level(false, 1);
}
void mainmanu::parking_level2() {
  choose_level(false, 2);
}
void mainmanu::parking_level3() {
  choose_level(false, 3);
}
void mainmanu::parking_level4() {
  choose_level(false, 4);
}
void mainmanu::parking_level5() {
  choose_level(false, 5);
}
void mainmanu::parking_level6() {
  choose_level(false, 6);
}
void mainmanu::parking_level7() {
  choose_level(false, 7);
}
void mainmanu::parking_level8() {
  choose_level(false, 8);
}
void mainmanu::parking_level9() {
  choose_level(false, 9);
}
// Winning level 10 stores 11, which unlocked_count caps at 10.
void mainmanu::parking_level10() {
  choose_level(false, 10);
}
