#include "level_fixture.h"
TEST(Scratch, FromMenu) {
  bt::Options o; o.ad_latency = 0.35;
  bt::Harness h(o);
  h.boot();
  auto until = [&](double t) { while (h.e().time().unscaled_time() + 1e-9 < t) h.frames(1); };
  until(3.5); EXPECT_TRUE(h.e().press_op("maintobus"));
  until(4.0); EXPECT_TRUE(h.e().press_op("bustomod"));
  until(4.5); EXPECT_TRUE(h.e().press_op("modetopick"));
  until(5.0); EXPECT_TRUE(h.e().press_op("pk_level1"));
  until(10.0);
  for (int i = 0; i < 20; ++i) {
    h.frames(1);
    auto* g = h.comp<gameplay>();
    if (!g) continue;
    auto p = g->myplayer->transform().position();
    printf("t=%.3f v=%.2f start=%d y=%.3f z=%.3f\n", h.e().time().unscaled_time(), g->carspeed->speed_kmh(), g->start_button->active_self(), p.y, p.z);
  }
  auto* gp = h.comp<gameplay>();
  ASSERT_NE(gp, nullptr);
  printf("canvs=%d start=%d start2=%d speed=%.2f btn=%p\n", gp->canvs->active_in_hierarchy(), gp->start_button->active_in_hierarchy(), gp->start_button2->active_self(), gp->carspeed->speed_kmh(), (void*)h.e().find_button("startbus"));
  for (auto* c = gp->start_button; c; c = c->parent()) printf("  %s self=%d hier=%d\n", c->name().c_str(), c->active_self(), c->active_in_hierarchy());
}
