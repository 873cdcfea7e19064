// The notice banner of the driving scene: each lost parking chance reads as lost, however close
// together two of them come, each touch costing one, and says how many chances are left.
#include "driving/drive_notices.h"

#include "level_fixture.h"

namespace {

class DriveNoticesTest : public lt::LevelTest {
 protected:
  driving::DriveNotices& notices() { return *h().comp<driving::DriveNotices>(); }
  std::string banner() {
    auto* t = h().obj("notice_text")->get<eng::Text>();
    return h().active("notice_banner") && t ? t->text : "";
  }
};

TEST_F(DriveNoticesTest, ChancesLostCloseTogetherAddUpOnTheBanner) {
  parking(1, no_physics());
  collide("parkingfail");
  EXPECT_EQ(gp().fail_count, 2);
  EXPECT_EQ(banner(), "Touched an obstacle: 2 chances left");
  h().advance(1.0);
  collide("parkingfail");
  EXPECT_EQ(gp().fail_count, 1);
  EXPECT_EQ(banner(), "2 touches, a chance each: 1 chance left");
  // The second loss keeps the banner up its full time.
  h().advance(2.5);
  EXPECT_EQ(banner(), "2 touches, a chance each: 1 chance left");
  h().advance(0.7);
  EXPECT_EQ(banner(), "");
  // Once the banner has gone, the next loss starts a count of its own.
  collide("parkingfail");
  EXPECT_EQ(banner(), "Touched an obstacle: no chances left");
}

TEST_F(DriveNoticesTest, AnotherNoticeBetweenTwoLossesStartsTheCountAgain) {
  parking(1, no_physics());
  collide("parkingfail");
  h().advance(0.5);
  enter("cube1");
  EXPECT_NE(banner().find("put back on its lane"), std::string::npos);
  h().advance(0.5);
  collide("parkingfail");
  EXPECT_EQ(banner(), "Touched an obstacle: 1 chance left");
}

}  // namespace
