// World matrices are cached; every way a placement can change must still reach them.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/engine.h"

namespace {

// A point is scaled first, then rotated, then moved. The product is built with glm from the public
// fields, so it shares nothing with the engine's cached matrices.
eng::Mat4 local_of(const eng::Transform& t) {
  return glm::scale(
      glm::translate(eng::Mat4(1.0f), t.local_position) * glm::mat4_cast(t.local_rotation),
      t.local_scale);
}

// The world matrix worked out from scratch, root first.
eng::Mat4 reference(const eng::GameObject& o) {
  // The parent's world matrix goes on the left, so the local placement is applied first.
  return o.parent() ? reference(*o.parent()) * local_of(o.transform()) : local_of(o.transform());
}

void expect_near(const eng::Mat4& a, const eng::Mat4& b, const std::string& what) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << what;
}

TEST(TransformCache, WorldMatricesFollowEveryKindOfChange) {
  eng::Engine e({.assets_dir = "", .trace = false, .echo_log = false});
  eng::GameObject *root = nullptr, *mid = nullptr, *leaf = nullptr, *other = nullptr;
  // The four pointers stay null until the scene is built, so nothing may use them before the start
  // and first frame below.
  e.scenes().register_scene("s", [&](eng::Engine& en) {
    root = &en.create("root");
    mid = &en.create("mid", root);
    leaf = &en.create("leaf", mid);
    other = &en.create("other");
    root->transform().local_position = {1, 2, 3};
    mid->transform().local_position = {0, 1, 0};
    // Adding the three offsets puts the leaf at (1, 3, 1) in the world to begin with.
    leaf->transform().local_position = {0, 0, -2};
    other->transform().local_position = {10, 0, 0};
  });
  e.start();
  e.run_frame(0);

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The changes pile up, so their order matters: moving the old parent tests something only once
  // mid has left it.
  const Step steps[] = {
      {"nothing changed", [] {}},
      {"leaf moved", [&] { leaf->transform().local_position.x += 0.5f; }},
      {"root moved", [&] { root->transform().local_position.z -= 4.0f; }},
      {"mid turned", [&] { mid->transform().rotate_self(1, 30.0f); }},
      {"root scaled",
       [&] {
         // The scale is uneven and mid is already turned, so the world matrices below it contain
         // shear, which separate position, rotation and scale values could not reproduce.
         root->transform().local_scale = {2, 1, 3};
       }},
      {"root turned by its field",
       [&] { root->transform().local_rotation = glm::angleAxis(0.7f, eng::Vec3(0, 0, 1)); }},
      {"mid moved to another parent", [&] { mid->set_parent(other); }},
      {"the old parent moved after", [&] { root->transform().local_position.y += 9.0f; }},
      {"the new parent moved after", [&] { other->transform().local_position.y += 2.0f; }},
      {"mid made a root", [&] { mid->set_parent(nullptr); }},
      {"leaf placed by world position",
       [&] {
         leaf->transform().set_position({4, 5, 6});
       }},
  };
  for (const Step& s : steps) {
    // Read first, so a stale cache would be there to be caught.
    (void)leaf->transform().world_matrix();
    s.change();
    for (const eng::GameObject* o : {root, mid, leaf, other})
      expect_near(o->transform().world_matrix(), reference(*o),
                  std::string(s.what) + ": " + o->name());
    // Column 3 of the matrix holds the translation. position() is checked apart from
    // world_matrix() in case the two get their answers differently.
    EXPECT_NEAR(glm::distance(leaf->transform().position(), eng::Vec3(reference(*leaf)[3])), 0.0f,
                1e-4f)
        << s.what;
  }
  // The loop would agree with whatever local position was stored; only this check shows that the
  // requested world position was reached through the turned parent.
  EXPECT_NEAR(glm::distance(leaf->transform().position(), eng::Vec3(4, 5, 6)), 0.0f, 1e-4f);
}

}  // namespace
