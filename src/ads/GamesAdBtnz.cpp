/*
 * Cycles five objects from one coroutine: Start launches it, and after each wait it hides the
 * current object and shows the next. A null entry is skipped, but its turn still takes the full
 * wait.
 */
#include "ads/GamesAdBtnz.h"

namespace {

void swap_shown(eng::GameObject* from, eng::GameObject* to) {
  if (from) from->set_active(false);
  if (to) to->set_active(true);
}

}  // namespace

void GamesAdBtnz::Start() {
  start_sequence(BtnAds());
}

eng::Sequence GamesAdBtnz::BtnAds() {
  // Round and round, each turn beginning with AD1's own full wait.
  for (;;) {
    co_await eng::seconds(show_seconds);
    swap_shown(AD1, AD2);
    co_await eng::seconds(show_seconds);
    swap_shown(AD2, AD3);
    co_await eng::seconds(show_seconds);
    swap_shown(AD3, AD4);
    co_await eng::seconds(show_seconds);
    swap_shown(AD4, AD5);
    co_await eng::seconds(show_seconds);
    swap_shown(AD5, AD1);
  }
}
