/*
 * Plays through a pick-up level and two parking levels and saves a picture at chosen moments, for
 * a person to look at. Time is advanced before each capture so that the panel or effect has come
 * up. The assertions cover only the first capture's creation and two button presses, not what the
 * pictures show.
 */
#include "level_fixture.h"
#include "sdl/frontend.h"
using lt::LevelTest;
TEST_F(LevelTest, ScratchShots) {
  std::string err;
  pickup(1);
  auto cap = sdlfe::OffscreenCapture::create(e(), 1280, 720, &err);
  ASSERT_TRUE(cap) << err;
  ASSERT_TRUE(h().press("startbus"));
  h().advance(2.5);
  enter("start_parking");
  h().advance(0.5);
  cap->capture("/tmp/gpshot/s_stop.png");
  enter("arrive");
  h().advance(2.0);
  cap->capture("/tmp/gpshot/s_fireworks.png");
  h().advance(4.2);
  cap->capture("/tmp/gpshot/s_complete.png");
  for (auto& el : e().ui_elements()) {
    const auto& r = el.rect;
    // Overlap test: an element is printed if any part of it lies within x 360 to 920 and y 465 to
    // 545.
    if (r.y < 545 && r.y + r.h > 465 && r.x < 920 && r.x + r.w > 360) {
      std::string path;
      for (auto* o = &el.graphic->object(); o; o = o->parent()) path = o->name() + "/" + path;
      printf("%s %.0f %.0f %.0f %.0f\n", path.c_str(), r.x, r.y, r.w, r.h);
    }
  }
  ASSERT_TRUE(h().press("pk_nxtlevel"));
  h().advance(1.0);
  cap->capture("/tmp/gpshot/s_loading.png");
  parking(2);
  auto cap2 = sdlfe::OffscreenCapture::create(e(), 1280, 720, &err);
  h().advance(0.5);
  cap2->capture("/tmp/gpshot/s_parking.png");
  for (int i = 0; i < 3; ++i) collide("parkingfail");
  h().advance(4.2);
  cap2->capture("/tmp/gpshot/s_failed.png");
  parking(3);
  auto cap3 = sdlfe::OffscreenCapture::create(e(), 1280, 720, &err);
  enter("parkingpark");
  h().advance(2.0);
  cap3->capture("/tmp/gpshot/s_parked.png");
  h().advance(4.2);
  cap3->capture("/tmp/gpshot/s_parkwin.png");
}
