// Ambient motion: the per-frame spinner and the menu camera's orbit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "props/CameraaaRotatee.h"
#include "props/roratee.h"
#include "support/props_fixture.h"

namespace {

// A tilted start makes a turn about the object's own axis differ from one about the world's; from
// an upright start the two would look the same. The axis is normalized because angleAxis expects a
// unit vector.
const eng::Quat kTilted =
    glm::angleAxis(glm::radians(30.0f), glm::normalize(eng::Vec3(1, 2, 0.5f)));

// The rotation a transform gets from one turn about its own axis.
eng::Quat turned(eng::Quat start, int axis, float degrees) {
  // The turn is multiplied on the right, which applies it in the object's own frame; on the left
  // it would turn about the parent's axes. The axis must be 0, 1 or 2, so callers leave out the -1
  // case.
  eng::Vec3 a(0.0f);
  a[axis] = 1.0f;
  return start * glm::angleAxis(glm::radians(degrees), a);
}

// A quaternion and its negative are the same rotation, hence the absolute value. The dot product
// of unit quaternions is the cosine of half the angle between them, so this limit accepts a
// difference of about half a degree.
bool same_rotation(eng::Quat a, eng::Quat b) {
  return std::abs(glm::dot(a, b)) > 0.99999f;
}

// The three flags as set on the spinner and the axis expected to win. X goes before Y and Y before
// Z, so flags y and z together give axis 1.
struct AxisCase {
  const char* name;
  bool x, y, z;
  int axis;  // -1: none
};

class SpinnerAxisTest : public ::testing::TestWithParam<AxisCase> {};

TEST_P(SpinnerAxisTest, TurnsAboutTheFirstSetAxisOnly) {
  const AxisCase& c = GetParam();
  bt::Harness h(pt::stage_options());
  roratee* spin = nullptr;
  pt::start_stage(h, [&](eng::Engine& e) {
    eng::GameObject& o = e.create("sign");
    o.transform().local_rotation = kTilted;
    spin = &o.add<roratee>();
    spin->rotateX = c.x;
    spin->rotateY = c.y;
    spin->rotateZ = c.z;
  });
  // The first frame ran one Update already.
  const eng::Quat after_one = spin->transform().local_rotation;
  // Nine frames on top of the first make ten updates, and at 2 degrees each that is 20 degrees.
  h.frames(9);
  const eng::Quat after_ten = spin->transform().local_rotation;
  if (c.axis < 0) {
    EXPECT_TRUE(same_rotation(after_ten, kTilted));
  } else {
    EXPECT_TRUE(same_rotation(after_one, turned(kTilted, c.axis, 2.0f)));
    EXPECT_TRUE(same_rotation(after_ten, turned(kTilted, c.axis, 20.0f)));
  }
}

// All eight combinations of the three flags.
INSTANTIATE_TEST_SUITE_P(
    Flags, SpinnerAxisTest,
    ::testing::Values(AxisCase{"none", false, false, false, -1},
                      AxisCase{"x", true, false, false, 0}, AxisCase{"y", false, true, false, 1},
                      AxisCase{"z", false, false, true, 2}, AxisCase{"xy", true, true, false, 0},
                      AxisCase{"xz", true, false, true, 0}, AxisCase{"yz", false, true, true, 1},
                      AxisCase{"xyz", true, true, true, 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Spinner, KeepsTurningWhilePausedAndNegativeTurnsBack) {
  bt::Harness h(pt::stage_options());
  roratee* fwd = nullptr;
  roratee* back = nullptr;
  pt::start_stage(h, [&](eng::Engine& e) {
    fwd = &e.create("coin").add<roratee>();
    fwd->rotateY = true;
    back = &e.create("coin2").add<roratee>();
    back->rotateY = true;
    back->rotateSpeed = -2.0f;
  });
  // Paused after the first frame; the turn is a fixed step per frame, so the time scale must not
  // matter.
  h.e().time().time_scale = 0;
  h.frames(44);  // 45 frames with the first one: 90 degrees
  // The constructor takes w first, so this is the identity.
  const eng::Quat start(1, 0, 0, 0);
  EXPECT_TRUE(same_rotation(fwd->transform().local_rotation, turned(start, 1, 90.0f)));
  // A quarter turn tells the two directions apart. After 90 frames the turns would be +180 and
  // -180 degrees, which are the same rotation.
  EXPECT_TRUE(same_rotation(back->transform().local_rotation, turned(start, 1, -90.0f)));
}

class OrbitTest : public ::testing::Test {
 protected:
  // The camera starts 10 m along +X from the target and 4 m above it, so it has both a radius and
  // a height to keep.
  void stage(float speed_mod) {
    h = std::make_unique<bt::Harness>(pt::stage_options());
    pt::start_stage(*h, [this, speed_mod](eng::Engine& e) {
      target = &e.create("turntable");
      target->transform().local_position = eng::Vec3(2, 1, -3);
      cam = &e.create("menu_camera");
      cam->transform().local_position = eng::Vec3(12, 5, -3);
      orbit = &cam->add<CameraaaRotatee>();
      orbit->target = &target->transform();
      orbit->speedMod = speed_mod;
    });
  }

  // Angle of the camera about the vertical through the centre, degrees (counter-clockwise
  // seen from above, the sense of a positive turn about +Y).
  float bearing() const {
    // Z is negated because a positive turn about +Y carries +X towards -Z: an offset of (0, 4,
    // -10) gives 90 degrees. The result jumps at 180, so tests compare bearings only over small
    // arcs near the start.
    const eng::Vec3 d = cam->transform().position() - orbit->point;
    return glm::degrees(std::atan2(-d.z, d.x));
  }
  float facing_error() const {
    const eng::Vec3 to = glm::normalize(orbit->point - cam->transform().position());
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
    // clamp prevents that.
    return glm::degrees(
        std::acos(std::clamp(glm::dot(cam->transform().forward(), to), -1.0f, 1.0f)));
  }

  std::unique_ptr<bt::Harness> h;
  eng::GameObject* target = nullptr;
  eng::GameObject* cam = nullptr;
  CameraaaRotatee* orbit = nullptr;
};

TEST_F(OrbitTest, CapturesTheCentreFacesItAndOrbitsTwelveDegreesASecond) {
  stage(0.6f);
  EXPECT_EQ(orbit->point, eng::Vec3(2, 1, -3));
  EXPECT_LT(facing_error(), 0.1f);
  // Measured after the stage has started, when the camera may have moved already, so the checks
  // use differences.
  const float b0 = bearing();
  const float r0 = glm::length(cam->transform().position() - orbit->point);
  const float y0 = cam->transform().position().y;
  // A rate of 0.6 gives 12 degrees in a second, or 20 degrees a second for each unit. Distance and
  // height must hold as well, which makes the path a level circle.
  pt::advance_game(*h, 1.0);
  EXPECT_NEAR(bearing() - b0, 12.0f, 0.3f);
  EXPECT_NEAR(glm::length(cam->transform().position() - orbit->point), r0, 1e-3f);
  EXPECT_NEAR(cam->transform().position().y, y0, 1e-4f);
  EXPECT_LT(facing_error(), 0.1f);
}

TEST_F(OrbitTest, StandsStillWhilePaused) {
  stage(0.6f);
  h->e().time().time_scale = 0;
  const eng::Vec3 p = cam->transform().position();
  h->advance(2.0);
  EXPECT_EQ(cam->transform().position(), p);
}

TEST_F(OrbitTest, NegativeRateOrbitsTheOtherWay) {
  stage(-1.5f);
  const float b0 = bearing();
  // At 20 degrees a second per unit, -1.5 gives -30.
  pt::advance_game(*h, 1.0);
  EXPECT_NEAR(bearing() - b0, -30.0f, 0.5f);
}

TEST_F(OrbitTest, MovingTheTargetLaterDoesNotMoveTheCentre) {
  stage(0.6f);
  target->transform().local_position = eng::Vec3(50, 0, 50);
  // The radius is taken about the original centre. Had the orbit followed the target to its new
  // place, both this distance and the stored point would change.
  const float r0 = glm::length(cam->transform().position() - eng::Vec3(2, 1, -3));
  pt::advance_game(*h, 2.0);
  EXPECT_EQ(orbit->point, eng::Vec3(2, 1, -3));
  EXPECT_NEAR(glm::length(cam->transform().position() - eng::Vec3(2, 1, -3)), r0, 1e-3f);
}

}  // namespace
