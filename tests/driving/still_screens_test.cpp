// Screens that should cost nothing to show: once settled, a paused level draws the same picture
// frame after frame, so the window draws it once. (The result and toll panels show a street that
// lives on behind them: walkers, fireworks, the arrival's orbit. Those move.)
#include <functional>

#include "level_fixture.h"
#include "render/frame_signature.h"

namespace {

using lt::LevelTest;

class StillScreens : public LevelTest {
 protected:
  std::uint64_t picture() { return render::frame_signature(e(), 1280, 720); }
  // Whether the picture stays the same over `seconds` of frames.
  bool stands_still(double seconds) {
    const std::uint64_t first = picture();
    for (double t = 0; t < seconds; t += 0.25) {
      h().advance(0.25);
      if (picture() != first) return false;
    }
    return true;
  }
};

TEST_F(StillScreens, SettledPanelsDrawTheSamePicture) {
  struct Case {
    const char* what;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"paused at the start (the hint arrow shows, a coin spins far off)",
       [&] {
         pickup(1);
         ASSERT_TRUE(active(gp().arrow_start));
         ASSERT_TRUE(h().press("pause"));
       }},
      {"paused with the door hint up",
       [&] {
         pickup(2);
         gp().arrow_door->set_active(true);
         h().frames(1);
         ASSERT_TRUE(h().press("pause"));
       }},
      {"paused during the arrival",
       [&] {
         pickup(3);
         enter("arrive");
         h().advance(2.0);
         gp().pause();
       }},
  };
  for (const Case& c : cases) {
    c.open();
    h().advance(4.0);  // fades are over
    EXPECT_TRUE(stands_still(2.0)) << c.what;
  }
}

TEST_F(StillScreens, APausedLevelMovesAgainOnResume) {
  pickup(1);
  ASSERT_TRUE(h().press("pause"));
  h().advance(1.0);
  const std::uint64_t paused = picture();
  ASSERT_TRUE(h().press("resume"));
  h().advance(0.3);
  EXPECT_NE(picture(), paused) << "the hint arrow bobs on in game time";
}

}  // namespace
