// The composite models: sizes, facing (-Z forward, origin on the ground) and the named parts the
// scene code animates.
#include "art/prefabs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "render/meshes.h"

namespace {

using eng::GameObject;
using eng::Vec3;

struct Bounds {
  // Starts inside out so that the first vertex sets both corners. If no mesh is found the size
  // stays hugely negative, which fails the size checks instead of passing as zero.
  Vec3 lo{1e9f}, hi{-1e9f};
  Vec3 size() const { return hi - lo; }
};

// World bounds of every mesh under root, from the meshes the renderer draws.
Bounds bounds(const GameObject& root, bool include_inactive = false) {
  Bounds b;
  std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
    // An inactive object cuts off its whole subtree. Lamps that are switched off therefore do not
    // count towards a model's size unless the caller asks for them.
    if (!include_inactive && !o.active_self()) return;
    if (auto* mr = o.get<eng::MeshRenderer>()) {
      // The world matrix includes the parents' transforms, so a part measured by itself, such as a
      // door, can be compared directly with another part of the same model.
      const eng::Mat4 m = o.transform().world_matrix();
      for (const render::Vertex& v : render::build_mesh(mr->kind)) {
        const Vec3 w = Vec3(m * eng::Vec4(v.px, v.py, v.pz, 1));
        b.lo = glm::min(b.lo, w);
        b.hi = glm::max(b.hi, w);
      }
    }
    for (const GameObject* c : o.children()) walk(*c);
  };
  walk(root);
  return b;
}

// Counts inactive objects too, so hidden parts also need a material. The flag is only ever
// cleared, never set, so the caller must start it as true.
int count_meshes(const GameObject& o, bool* all_have_material) {
  int n = 0;
  if (auto* mr = o.get<eng::MeshRenderer>()) {
    ++n;
    if (!mr->material) *all_have_material = false;
  }
  for (const GameObject* c : o.children()) n += count_meshes(*c, all_have_material);
  return n;
}

// A new engine for each test keeps models and named materials apart: "livery" or "wall" made in
// one test cannot be found by another.
class Prefabs : public ::testing::Test {
 protected:
  Prefabs() {
    eng::EngineConfig cfg;
    cfg.echo_log = false;
    e = std::make_unique<eng::Engine>(cfg);
  }
  std::unique_ptr<eng::Engine> e;
};

TEST_F(Prefabs, BusHasItsSizeFacesForwardAndNamesItsParts) {
  eng::Material& livery = art::color_material(*e, "livery", {0.9f, 0.2f, 0.1f, 1});
  const art::BusParts p = art::bus(*e, nullptr, &livery);
  // Stops the test here if a part is missing, because the checks below dereference these pointers.
  ASSERT_TRUE(p.root && p.body && p.door && p.head_light && p.cab_mount && p.door_cam_mount &&
              p.mirror_mount);
  const Bounds b = bounds(*p.root);
  EXPECT_NEAR(b.size().z, 12.0f, 0.4f);
  EXPECT_NEAR(b.size().x, 2.55f, 0.6f);  // mirrors stick out a little
  EXPECT_NEAR(b.hi.y, 3.2f, 0.2f);
  EXPECT_NEAR(b.lo.y, 0.0f, 0.02f) << "wheels stand on the ground";
  // The body carries the livery.
  bool livery_used = false;
  // Looks at the direct children of the body only; one mesh painted with the given material is
  // enough.
  for (const GameObject* c : p.body->children())
    if (auto* mr = c->get<eng::MeshRenderer>(); mr && mr->material == &livery) livery_used = true;
  EXPECT_TRUE(livery_used);
  // Front wheels ahead (-Z) of the rear ones; left wheels on -X.
  for (auto* w : p.wheels) ASSERT_NE(w, nullptr);
  // The wheel order is fixed: 0 is front left, 1 front right, and 2 belongs to the rear axle.
  // Forward is -Z, so the front wheel has the smaller z.
  EXPECT_LT(p.wheels[0]->transform().local_position.z, p.wheels[2]->transform().local_position.z);
  EXPECT_LT(p.wheels[0]->transform().local_position.x, 0);
  EXPECT_GT(p.wheels[1]->transform().local_position.x, 0);
  EXPECT_EQ(p.wheels[0]->transform().local_scale, Vec3(1)) << "the hub stays free to spin";
  // Lamps and beams start off; the driver sits at the front looking forward.
  EXPECT_FALSE(p.head_light->active_self());
  // Index 0 is the front lamp of a side and index 1 the rear one, as the comparison of z after the
  // loop requires.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(p.left_lamps[i]->active_self());
    EXPECT_FALSE(p.right_lamps[i]->active_self());
    EXPECT_LT(p.left_lamps[i]->transform().local_position.x, 0);
    EXPECT_GT(p.right_lamps[i]->transform().local_position.x, 0);
  }
  EXPECT_LT(p.left_lamps[0]->transform().local_position.z,
            p.left_lamps[1]->transform().local_position.z);
  // The bus is 12 m long around its origin, so its nose is near z = -6 and this puts the driver
  // within about 2 m of it.
  EXPECT_LT(p.cab_mount->transform().position().z, -4.0f);
  EXPECT_LT(p.cab_mount->transform().forward().z, -0.9f);
  EXPECT_GT(p.mirror_mount->transform().forward().z, 0.9f) << "the rear view looks back";
  // The door camera looks at the door.
  const Vec3 to_door =
      glm::normalize(p.door->transform().position() - p.door_cam_mount->transform().position());
  // Both vectors have length one, so the dot product is the cosine of the angle between them: 0.95
  // allows about 18 degrees off the door's origin.
  EXPECT_GT(glm::dot(p.door_cam_mount->transform().forward(), to_door), 0.95f);
}

TEST_F(Prefabs, BarrierArmPointsAlongXAndLiftsAboutZ) {
  GameObject& b = art::barrier(*e, nullptr, 6.0f);
  GameObject* arm = b.child("arm");
  ASSERT_NE(arm, nullptr);
  Bounds down = bounds(*arm);
  EXPECT_NEAR(down.hi.x, 6.0f, 0.15f);
  EXPECT_NEAR(down.size().y, 0.2f, 0.15f);
  // At 85 degrees the tip of the 6 m arm is 6 x sin 85 = 5.98 above the pivot and 6 x cos 85 =
  // 0.52 to the side, which is where the limits of 5.5 and 1.0 come from.
  arm->transform().set_euler({0, 0, 85});
  // Bounds are a snapshot of the vertices, so they have to be taken again after the arm has moved.
  Bounds up = bounds(*arm);
  EXPECT_GT(up.hi.y, arm->transform().position().y + 5.5f);
  EXPECT_LT(up.hi.x, 1.0f);
}

TEST_F(Prefabs, WindTurbineRotorSpinsAboutZ) {
  GameObject& t = art::wind_turbine(*e, nullptr);
  GameObject* rotor = t.child("rotor");
  ASSERT_NE(rotor, nullptr);
  const Bounds before = bounds(*rotor);
  // Axis 2 is Z. The angle must not be a multiple of the blade spacing, or a symmetrical rotor
  // would land on its own outline and the last check would see no movement.
  rotor->transform().rotate_self(2, 60);
  const Bounds after = bounds(*rotor);
  // Blades turn in the XY plane: depth unchanged, the outline moves.
  EXPECT_NEAR(before.size().z, after.size().z, 1e-3f);
  EXPECT_GT(glm::length(before.hi - after.hi), 0.5f);
}

TEST_F(Prefabs, EveryModelStandsOnTheGroundWithMaterials) {
  // Pairs a builder with the name printed when one of its checks fails, since all models go
  // through the same loop.
  struct Case {
    const char* name;
    std::function<GameObject&()> make;
  };
  // The lambdas spell out their return type because a deduced one would drop the reference and try
  // to return the object by value. One tree is asked for with kind -7, so negative kinds have to
  // work too.
  const Case cases[] = {
      {"passenger", [&]() -> GameObject& { return art::passenger(*e, nullptr, 3); }},
      {"tree 0", [&]() -> GameObject& { return art::tree(*e, nullptr, 0); }},
      {"tree 1", [&]() -> GameObject& { return art::tree(*e, nullptr, 1); }},
      {"tree 2", [&]() -> GameObject& { return art::tree(*e, nullptr, -7); }},
      {"lamp post", [&]() -> GameObject& { return art::lamp_post(*e, nullptr); }},
      {"building",
       [&]() -> GameObject& {
         return art::building(*e, nullptr, {10, 15, 8}, 4);
       }},
      {"shelter", [&]() -> GameObject& { return art::bus_shelter(*e, nullptr); }},
      {"car", [&]() -> GameObject& { return art::traffic_car(*e, nullptr, 2); }},
      {"van", [&]() -> GameObject& { return art::traffic_car(*e, nullptr, 3); }},
      {"parked bus", [&]() -> GameObject& { return art::parked_bus(*e, nullptr, 1); }},
      {"cone", [&]() -> GameObject& { return art::cone(*e, nullptr); }},
      {"rock", [&]() -> GameObject& { return art::rock(*e, nullptr); }},
      {"barrier", [&]() -> GameObject& { return art::barrier(*e, nullptr, 5); }},
      {"locomotive", [&]() -> GameObject& { return art::train_car(*e, nullptr, true); }},
      {"train car", [&]() -> GameObject& { return art::train_car(*e, nullptr, false); }},
      {"signal",
       [&]() -> GameObject& {
         return art::signal_light(*e, nullptr, {1, 0, 0, 1});
       }},
      {"toll booth", [&]() -> GameObject& { return art::toll_booth(*e, nullptr); }},
      {"wind turbine", [&]() -> GameObject& { return art::wind_turbine(*e, nullptr); }},
      {"coin", [&]() -> GameObject& { return art::coin(*e, nullptr); }},
  };
  for (const Case& c : cases) {
    GameObject& o = c.make();
    // Reset for each model, because count_meshes can only turn it to false.
    bool materials = true;
    EXPECT_GT(count_meshes(o, &materials), 0) << c.name;
    EXPECT_TRUE(materials) << c.name;
    // Sizes belong in the parts, not in the root. A scaled root would also scale whatever is
    // attached to it later.
    EXPECT_EQ(o.transform().local_scale, Vec3(1)) << c.name;
    const Bounds b = bounds(o);
    // The coin is the one model that need not touch the ground, so it skips this check but not the
    // others.
    if (std::string(c.name) != "coin") {
      EXPECT_NEAR(b.lo.y, 0.0f, 0.06f) << c.name;
    }
    EXPECT_GT(b.size().y, 0.1f) << c.name;
  }
}

TEST_F(Prefabs, ModelsOfAVariantShareMaterials) {
  GameObject& a = art::tree(*e, nullptr, 1);
  // Kinds 1 and 4 must come out as the same tree, so kinds repeat and any number can be passed in.
  GameObject& b = art::tree(*e, nullptr, 4);  // same kind of tree
  auto crown = [](GameObject& t) { return t.child("crown")->get<eng::MeshRenderer>()->material; };
  EXPECT_EQ(crown(a), crown(b));
  GameObject& h1 = art::building(*e, nullptr, {10, 15, 8}, 2);
  // Slightly different from the first building, 10.4 by 14.6 against 10 by 15, yet both must get
  // one material with the texture repeated 3 by 5 times. An exact match on size would give every
  // building its own.
  GameObject& h2 = art::building(*e, nullptr, {10.4f, 14.6f, 8}, 2);
  auto walls = [](GameObject& h) { return h.child("walls")->get<eng::MeshRenderer>()->material; };
  EXPECT_EQ(walls(h1), walls(h2)) << "similar buildings batch together";
  // Asserted so that a wall without a texture ends the test instead of passing on the scale alone.
  ASSERT_NE(walls(h1)->main_texture, nullptr);
  EXPECT_EQ(walls(h1)->texture_scale, eng::Vec2(3, 5));
}

TEST_F(Prefabs, TrafficDrivesLitAfterDarkAndParkedCarsStandDark) {
  // Both cars are of the same variant, so any difference found below comes from park_car and not
  // from the model.
  GameObject& moving = art::traffic_car(*e, nullptr, 1);
  GameObject& parked = art::traffic_car(*e, nullptr, 1);
  // Parked after both cars exist. If park_car darkened the lamp material the two cars share, the
  // moving one would go dark as well, and the checks below would catch it.
  art::park_car(parked);
  auto lamp = [](GameObject& car, const char* part) {
    return car.child(part)->get<eng::MeshRenderer>()->material;
  };
  for (const char* part : {"head_l", "head_r", "tail_l", "tail_r"}) {
    const eng::Material* m = lamp(moving, part);
    // Bright after dark, only a lens by day (the day's shading must not wash it out to white).
    EXPECT_GT(m->night_emission.r, 1.0f) << part;
    EXPECT_LT(m->emission.r, 0.5f) << part;
    const eng::Material* dark = lamp(parked, part);
    EXPECT_EQ(dark->night_emission, Vec3(0.0f)) << part;
    EXPECT_NE(dark, m) << part;
  }
  EXPECT_GT(lamp(moving, "tail_l")->night_emission.r, 5 * lamp(moving, "tail_l")->night_emission.g)
      << "tail lamps burn red";
  // The moving car's beams light the road ahead of it after dark only; a parked car's do not.
  GameObject* beam = moving.child("car_beam");
  ASSERT_NE(beam, nullptr);
  const eng::Light* l = beam->get<eng::Light>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->kind, eng::LightKind::Spot);
  EXPECT_TRUE(l->night_only);
  // The car stands unrotated at the origin, so world directions can be read as the car's own.
  const Vec3 ahead = beam->transform().forward();
  EXPECT_LT(ahead.z, -0.9f) << "along the car's nose (-Z)";
  EXPECT_LT(ahead.y, -0.1f) << "dipped towards the road";
  EXPECT_LT(beam->transform().position().z, -2.0f) << "from the front of the car";
  // The beam of a parked car is switched off, not removed, so the child can still be looked up.
  EXPECT_FALSE(parked.child("car_beam")->active_self());
}

TEST_F(Prefabs, ColorMaterialIsMadeOnceByName) {
  eng::Material& m = art::color_material(*e, "paint", {1, 0, 0, 1});
  // Asks for green under a name that is already taken. The first call wins: the same object comes
  // back and stays red, so callers must not reuse a name for another colour.
  eng::Material& again = art::color_material(*e, "paint", {0, 1, 0, 1});
  EXPECT_EQ(&m, &again);
  EXPECT_EQ(m.color, eng::Vec4(1, 0, 0, 1)) << "a later call does not repaint it";
  EXPECT_FALSE(m.transparent);
  // Transparency follows from the alpha: 0.4 gives a transparent material, while the paint above
  // with alpha 1 stays opaque.
  EXPECT_TRUE(art::color_material(*e, "glass", {1, 1, 1, 0.4f}).transparent);
}

TEST_F(Prefabs, SolidBoxCarriesAColliderOfItsFullSize) {
  eng::Material& m = art::color_material(*e, "wall", {1, 1, 1, 1});
  GameObject& w = art::solid_box(*e, nullptr, "wall", {1, 2, 3}, {4, 5, 6}, &m);
  auto* c = w.get<eng::Collider>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->shape, eng::ColliderShape::Box);
  // The full size is on the collider and the root keeps a scale of one, so nothing multiplies it a
  // second time.
  EXPECT_EQ(c->size, Vec3(4, 5, 6));
  EXPECT_FALSE(c->is_trigger);
  EXPECT_EQ(w.transform().local_scale, Vec3(1));
  const Bounds b = bounds(w);
  EXPECT_NEAR(b.size().x, 4, 1e-4f);
  EXPECT_NEAR(b.size().y, 5, 1e-4f);
  // The box is centred on the position it is given: z = 3 with a depth of 6 runs from 0 to 6.
  EXPECT_NEAR(b.lo.z, 0, 1e-4f);
}

}  // namespace

namespace {

// Gives null for a null object or one without a renderer. Two such results compare equal, so the
// test first asserts that the reference lamps do have a material.
const eng::Material* material_of(const eng::GameObject* o) {
  const auto* mr = o ? o->get<eng::MeshRenderer>() : nullptr;
  return mr ? mr->material : nullptr;
}

// The closed door lies flush with the side (no slab standing out of it), and each kind of lamp
// has a material of its own, so the lighting can light brake lamps without the head lamps; a
// bus standing in the scenery never shares the player's brake lamps.
TEST_F(Prefabs, BusDoorIsFlushAndEachLampKindHasItsOwnMaterial) {
  eng::Material& livery = art::color_material(*e, "livery", {0.9f, 0.2f, 0.1f, 1});
  const art::BusParts p = art::bus(*e, nullptr, &livery);
  const Bounds body = bounds(*p.body->child("hull"));
  const Bounds door = bounds(*p.door);
  // The door is on the +X side. Its outer face may stand out by less than 6 cm, and its inner face
  // may lie at most 1 cm behind the hull's surface.
  EXPECT_LT(door.hi.x - body.hi.x, 0.06f) << "the leaf stands out of the side";
  EXPECT_GT(door.lo.x, body.hi.x - 0.01f) << "the leaf sinks into the body";
  EXPECT_GT(door.lo.y, 0.3f);
  EXPECT_LT(door.hi.y, 2.85f);

  // One lamp stands for each kind; the loop further down checks that the others of a kind share
  // its material.
  const eng::GameObject* kinds[] = {p.head_lamps[0], p.tail_lamps[0], p.brake_lamps[0],
                                    p.left_lamps[0], p.cabin_light};
  std::vector<const eng::Material*> seen;
  for (const eng::GameObject* k : kinds) {
    const eng::Material* m = material_of(k);
    ASSERT_NE(m, nullptr);
    // Counted before it is added, so a material used by two kinds is reported at the second of
    // them, with its name.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), m), 0) << m->name << " shared";
    seen.push_back(m);
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(material_of(p.head_lamps[i]), material_of(p.head_lamps[0]));
    EXPECT_EQ(material_of(p.brake_lamps[i]), material_of(p.brake_lamps[0]));
    // Half of the 12 m length is 6, so 5.9 places the lamps at the very ends of the bus.
    EXPECT_LT(p.head_lamps[i]->transform().local_position.z, -5.9f) << "head lamps at the front";
    EXPECT_GT(p.brake_lamps[i]->transform().local_position.z, 5.9f) << "brake lamps at the back";
  }
  // There is a third brake lamp beyond the pair. It has to light with them, so it must use the
  // same material.
  EXPECT_EQ(material_of(p.brake_lamps[2]), material_of(p.brake_lamps[0]));

  GameObject& parked = art::parked_bus(*e, nullptr, 2);
  std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
    // Visits the parked bus down to its last child, hidden ones included. Objects without a mesh
    // give null, which differs from the brake lamp's material and passes.
    EXPECT_NE(material_of(&o), material_of(p.brake_lamps[0])) << o.name();
    for (const GameObject* c : o.children()) walk(*c);
  };
  walk(parked);
}

}  // namespace
