/*
 * At start, passes the count stored under keys::levelss to the lock images.
 */
#include "menu/parkinglevelockimg.h"

#include "state/keys.h"

void parkinglevelockimg::Start() {
  unlock(menu::unlocked_count(engine().store(), keys::levelss));
}

void parkinglevelockimg::unlock(int a) {
  menu::hide_locks(levels, a);
}
