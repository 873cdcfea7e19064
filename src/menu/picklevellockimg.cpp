/*
 * At start, passes the count stored under keys::levels to the lock images.
 */
#include "menu/picklevellockimg.h"

#include "state/keys.h"

void picklevellockimg::Start() {
  unlock(menu::unlocked_count(engine().store(), keys::levels));
}

void picklevellockimg::unlock(int a) {
  menu::hide_locks(levels, a);
}
