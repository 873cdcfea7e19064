/*
 * Sets up a level once, in Start: sky and light, time scale, the bus's place and the scenery
 * shown. Every choice comes from mainmanu's static level numbers and mode, so these must be set
 * before Start runs.
 */
#include "driving/spoin.h"

#include <array>

#include "menu/mainmanu.h"
#include "state/modes.h"

namespace {

using PointField = eng::GameObject* spoin::*;

// Pointers to members let position() pick a field by index: entry 0 is level 1.
constexpr std::array<PointField, 10> kPickupStarts{
    &spoin::pk_sp1, &spoin::pk_sp2, &spoin::pk_sp3, &spoin::pk_sp4, &spoin::pk_sp5,
    &spoin::pk_sp6, &spoin::pk_sp7, &spoin::pk_sp8, &spoin::pk_sp9, &spoin::pk_sp10};
constexpr std::array<PointField, 10> kParkingStarts{
    &spoin::pr_sp1, &spoin::pr_sp2, &spoin::pr_sp3, &spoin::pr_sp4, &spoin::pr_sp5,
    &spoin::pr_sp6, &spoin::pr_sp7, &spoin::pr_sp8, &spoin::pr_sp9, &spoin::pr_sp10};

bool in_levels(int n) {
  return n >= 1 && n <= 10;
}

void set_shown(eng::GameObject* o, bool on) {
  if (o) o->set_active(on);
}

}  // namespace

void spoin::Start() {
  const int pk = mainmanu::pk_levelno;
  // The first match wins, so these levels get sky 1 whatever the mode. When no case matches, the
  // scene's own lighting stays.
  if (pk == 1 || pk == 3 || pk == 7 || pk == 9 || pk == 10)
    apply_sky(2.3f, true, 1);
  else if (modes::by_night(mainmanu::formode, pk))
    apply_sky(0.4f, false, 0);
  else if (mainmanu::formode == modes::parking)
    apply_sky(2.3f, true, 2);
  else if (pk == 4 || pk == 6)
    apply_sky(2.3f, true, 3);
  // The renderer keeps the night's shaders while the level lasts.
  engine().render_settings().night_ahead = modes::by_night(mainmanu::formode, pk);

  // A time scale of zero left from before would hold the new level still.
  engine().time().time_scale = 1.0;
  position();

  if (mainmanu::formode == modes::parking) {
    set_shown(trafic, false);
    set_shown(city, false);
    set_shown(mountains, false);
  }
}

void spoin::apply_sky(float ambient, bool sun, int sky) {
  auto& rs = engine().render_settings();
  rs.ambient_intensity = ambient;
  rs.ambient_color = sun ? day_ambient : night_ambient;
  set_shown(d_light, sun);
  // Fewer than four sky materials is a fault of the scene: keep the sky it has.
  if (sky < static_cast<int>(skybox1.size())) rs.skybox = skybox1[static_cast<std::size_t>(sky)];
}

void spoin::position() {
  eng::GameObject* point = nullptr;
  // The parking number is read only when pk_levelno is outside 1 to 10. With 0 and pr_levelno 4,
  // index 3 picks pr_sp4.
  if (in_levels(mainmanu::pk_levelno))
    point = this->*kPickupStarts[static_cast<std::size_t>(mainmanu::pk_levelno - 1)];
  else if (in_levels(mainmanu::pr_levelno))
    point = this->*kParkingStarts[static_cast<std::size_t>(mainmanu::pr_levelno - 1)];
  // Without a bus or a point, the bus stays where the scene put it.
  if (!myplayer || !point) return;
  myplayer->transform().set_position(point->transform().position());
  myplayer->transform().set_rotation(point->transform().rotation());
}
