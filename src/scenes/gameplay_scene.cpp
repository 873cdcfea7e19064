// The driving scene "gameplay": one scene for all twenty levels. It makes every set-piece root,
// start point, reset point and scenery group, fills only the staged level's content through the
// level loader, builds the bus with its cameras, lamps, door and sounds, the cockpit UI and the
// panels, and wires every field of `gameplay` and `spoin`. Staging itself (what is shown, the
// sky, where the bus starts) is the components' work at scene start.
//
// Choices the controller leaves to the scene:
//  - `bt` is the pause button: after the arrival a pick-up level cannot be paused any more.
//  - `breek` runs when a finger lands on the brake pedal (its squeal above 5 km/h).
//  - `re`, the re-spawn point, is the level's start point.
//  - `way_p` rides with the bus at its door: while it shows, the stop's passengers walk in.
//  - The stop messages (`please_door_sound`, `drive_safe_sound`) switch themselves off after a
//    few seconds, so that every stop of a route plays them again.
//  - The door leaf opens within the door animation's 2 s and slides shut once the cycle is over.
//  - Camera, indicator lamps (first set on the bus, second set on the dashboard), sky materials
//    and ground textures are made here; the ground is grass on routes and floor_mat in yards.
#include <array>
#include <string>

#include "art/prefabs.h"
#include "art/props_builders.h"
#include "autopilot/lane_keeper.h"
#include "driving/arrival_framing.h"
#include "driving/bus_lights.h"
#include "driving/drive_sounds.h"
#include "driving/gameplay.h"
#include "driving/gameplay_widgets.h"
#include "driving/level_targets.h"
#include "driving/spoin.h"
#include "levels/bay_gate.h"
#include "levels/level_route.h"
#include "menu/mainmanu.h"
#include "scenes/gameplay_scene_parts.h"
#include "scenes/registry.h"
#include "state/modes.h"

namespace {

using eng::GameObject;
using eng::Vec3;
using eng::Vec4;

// Camera range of levels whose staging leaves it alone.
constexpr float kDefaultFarClip = 260.0f;
constexpr float kGroundSize = 3000.0f;

bool in_levels(int n) {
  return n >= 1 && n <= 10;
}

GameObject& group(eng::Engine& e, const std::string& name, bool active,
                  GameObject* parent = nullptr) {
  GameObject& g = e.create(name, parent);
  g.set_active(active);
  return g;
}

// The ground under every level: one large static slab; parking yards wear floor_mat.
GameObject& build_ground(eng::Engine& e, bool parking, eng::Material& floor_mat) {
  GameObject& ground = e.create("ground");
  // Off the asphalt of a route the bus is on grass and slows down; a yard is paved throughout.
  if (!parking) ground.tag = "offroad";
  auto& slab =
      ground.add<eng::Collider>(eng::ColliderShape::Box, Vec3(kGroundSize, 1.0f, kGroundSize));
  slab.center = {0.0f, -0.5f, 0.0f};
  eng::Material& grass = art::color_material(e, "ground_grass", {0.34f, 0.5f, 0.26f, 1.0f});
  floor_mat.color = {1.0f, 1.0f, 1.0f, 1.0f};
  floor_mat.texture_scale = {kGroundSize / 6.0f, kGroundSize / 6.0f};
  art::shape(e, &ground, "surface", eng::MeshKind::Plane, Vec3(0.0f),
             Vec3(kGroundSize, 1.0f, kGroundSize), parking ? &floor_mat : &grass);
  return ground;
}

// A sound object: plays while active.
GameObject& sound_object(eng::Engine& e, GameObject& parent, const std::string& name,
                         const std::string& clip, bool loop = false) {
  GameObject& o = e.create(name, &parent);
  o.add<eng::AudioSource>(clip, loop, true);
  o.set_active(false);
  return o;
}

eng::AudioSource& sound_source(eng::Engine& e, GameObject& parent, const std::string& name,
                               const std::string& clip, bool loop = false) {
  GameObject& o = e.create(name, &parent);
  return o.add<eng::AudioSource>(clip, loop, false);
}

void build_sounds(eng::Engine& e, gameplay& gp) {
  GameObject& sounds = e.create("sounds");
  gp.busstart = &sound_source(e, sounds, "busstart", "engine_start");
  gp.turnleft_sound = &sound_source(e, sounds, "turnleft_sound", "turn_left");
  gp.turnright_sound = &sound_source(e, sounds, "turnright_sound", "turn_right");
  gp.beep_sound = &sound_source(e, sounds, "beep_sound", "beep", true);
  gp.button_click = &sound_source(e, sounds, "button_click", "click");
  gp.anu = &sound_source(e, sounds, "anu", "announcement");
  gp.horn_sound = &sound_source(e, sounds, "horn_sound", "horn", true);
  gp.please = &sound_source(e, sounds, "please", "please");
  gp.chair_sound = &sound_source(e, sounds, "chair_sound", "click");
  gp.brake = &sound_source(e, sounds, "brake", "brake");

  gp.door_sound = &sound_object(e, sounds, "door_sound", "door");
  gp.gear_sound = &sound_object(e, sounds, "gear_sound", "gear");
  gp.arrive_sound = &sound_object(e, sounds, "arrive_sound", "arrival");
  gp.ind_sound = &sound_object(e, sounds, "ind_sound", "indicator", true);
  gp.drive_safe_sound = &sound_object(e, sounds, "drive_safe_sound", "drive_safe");
  gp.please_door_sound = &sound_object(e, sounds, "please_door_sound", "please_door");
  gp.alarm_sound = &sound_object(e, sounds, "alarm_sound", "alarm");
  gp.reverse_sound = &sound_object(e, sounds, "reverse_sound", "reverse_beep", true);
  gp.parkingend_sound = &sound_object(e, sounds, "parkingend_sound", "parking_success");
  gp.seat_belt_sound = &sound_object(e, sounds, "seat_belt_sound", "belt_chime", true);
  // The per-stop messages switch themselves off so that the next stop plays them again.
  gp.drive_safe_sound->add<driving::OneShot>();
  gp.please_door_sound->add<driving::OneShot>();
}

GameObject& camera_object(eng::Engine& e, const std::string& name, GameObject* parent, float fov) {
  GameObject& o = e.create(name, parent);
  auto& cam = o.add<eng::Camera>();
  cam.fov = fov;
  cam.far_clip = kDefaultFarClip;
  return o;
}

void build_bus_lamps(eng::Engine& e, GameObject& bus, gameplay& gp, const art::BusParts& parts);
Vec3 build_door(GameObject& bus, gameplay& gp, const art::BusParts& parts);
void build_bus_cameras(eng::Engine& e, GameObject& bus, gameplay& gp, const art::BusParts& parts);
void build_bus_effects(eng::Engine& e, GameObject& bus, gameplay& gp);

// The bus: body, vehicle, lamps, door with its animation, boarding passengers, effects.
GameObject& build_bus(eng::Engine& e, gameplay*& gp_out) {
  GameObject& bus = e.create("bus");
  bus.tag = "Player";
  auto& body = bus.add<eng::RigidBody>();
  body.mass = 12000.0f;
  body.center_of_mass = {0.0f, 0.9f, 0.0f};
  auto& hull = bus.add<eng::Collider>(eng::ColliderShape::Box, Vec3(2.5f, 2.8f, 12.0f));
  hull.center = {0.0f, 1.9f, 0.0f};
  auto& vehicle = bus.add<veh::VehicleController>();
  auto& gp = bus.add<gameplay>();
  gp_out = &gp;
  gp.sb = &bus.add<hap::Haptics>();
  gp.strt = gp.geaar = gp.carspeed = gp.trb = &vehicle;
  bus.add<ap::LaneKeeper>().vehicle = &vehicle;
  gp.myplayer = &bus;

  eng::Material& livery = e.assets().material("busmaterial");
  gp_scene::ensure_livery(e, livery);
  art::BusParts parts = art::bus(e, &bus, &livery);
  for (int i = 0; i < 4; ++i) vehicle.wheel_visuals[i] = parts.wheels[i];
  gp.head_light = parts.head_light;

  build_bus_lamps(e, bus, gp, parts);
  const Vec3 door_pos = build_door(bus, gp, parts);

  // The boarding walk stands at the door: while it shows, the stop's waiting passengers walk in
  // through the open door (driving::StopBoarding), so no stand-ins of its own walk about.
  GameObject& way = e.create("way_p", &bus);
  way.transform().local_position = {door_pos.x, 0.0f, door_pos.z};
  way.set_active(false);
  gp.way_p = &way;

  build_bus_cameras(e, bus, gp, parts);
  build_bus_effects(e, bus, gp);
  return bus;
}

// First set of indicator lamps (front and rear of each side, blinking together), head and tail
// lamps by the vehicle's state.
void build_bus_lamps(eng::Engine& e, GameObject& bus, gameplay& gp, const art::BusParts& parts) {
  auto lamp_set = [&](const char* name, std::array<GameObject*, 2> lamps) {
    GameObject& set = e.create(name, &bus);
    set.add<driving::Blinker>();
    for (GameObject* l : lamps) {
      if (!l) continue;
      l->set_parent(&set, true);
      l->set_active(true);
    }
    set.set_active(false);
    return &set;
  };
  gp.left_ind_light = lamp_set("left_ind_light", {parts.left_lamps[0], parts.left_lamps[1]});
  gp.right_ind_light = lamp_set("right_ind_light", {parts.right_lamps[0], parts.right_lamps[1]});

  auto& lights = bus.add<driving::BusLights>();
  lights.vehicle = bus.get<veh::VehicleController>();
  lights.head_light = parts.head_light;
  for (GameObject* c : parts.body ? parts.body->children() : std::vector<GameObject*>{})
    if (c->name() == "tail_l" || c->name() == "tail_r") lights.tail_lamps.push_back(c);
  lights.indicator_lamps = {parts.left_lamps[0], parts.left_lamps[1], parts.right_lamps[0],
                            parts.right_lamps[1]};
}

// The door leaf slides out and back along the body in its first second and stays open until
// the cycle is over; DoorLeaf then slides it home. Returns where the leaf sits closed.
Vec3 build_door(GameObject& bus, gameplay& gp, const art::BusParts& parts) {
  auto& door_anim = bus.add<eng::Animator>();
  door_anim.set_enabled(false);
  Vec3 door_pos{1.3f, 1.6f, -4.65f};
  if (parts.door) {
    door_pos = parts.door->transform().local_position;
    const Vec3 open = door_pos + Vec3(0.14f, 0.0f, 1.05f);
    eng::AnimationTrack track;
    track.target = parts.door;
    track.keys = {
        {0.0f, door_pos, Vec3(0.0f), parts.door->transform().local_scale},
        {0.3f, door_pos + Vec3(0.14f, 0.0f, 0.0f), Vec3(0.0f), parts.door->transform().local_scale},
        {1.0f, open, Vec3(0.0f), parts.door->transform().local_scale},
        {2.0f, open, Vec3(0.0f), parts.door->transform().local_scale}};
    door_anim.tracks.push_back(std::move(track));
    auto& leaf = bus.add<driving::DoorLeaf>();
    leaf.leaf = parts.door;
    leaf.opening = &door_anim;
    leaf.closed = door_pos;
  }
  gp.anim = &door_anim;
  return door_pos;
}

// Cameras: cab (in_camera/cammm), door, mirror. The chase and finale cameras are roots.
void build_bus_cameras(eng::Engine& e, GameObject& bus, gameplay& gp, const art::BusParts& parts) {
  // The cab camera sits at the driver's eye just inside the windscreen line, so that the model's
  // front does not block the view; a dashboard and wheel of its own fill the bottom of the view.
  GameObject& in_cam = e.create("in_camera", &bus);
  const Vec3 eye =
      parts.cab_mount ? parts.cab_mount->transform().local_position : Vec3(-0.7f, 2.15f, -4.7f);
  in_cam.transform().local_position = eye + Vec3(0.15f, 0.1f, -1.45f);
  in_cam.transform().set_euler({-7.0f, 0.0f, 0.0f});
  GameObject& cammm = camera_object(e, "cammm", &in_cam, 70.0f);
  cammm.get<eng::Camera>()->near_clip = 0.05f;
  eng::Material& dash = art::color_material(e, "cab_dashboard", {0.12f, 0.13f, 0.15f, 1.0f});
  eng::Material& wheel_mat = art::color_material(e, "cab_wheel", {0.05f, 0.05f, 0.06f, 1.0f});
  art::box(e, &in_cam, "dashboard", {0.55f, -0.62f, -0.75f}, {2.6f, 0.3f, 0.5f}, &dash);
  GameObject& wheel = art::shape(e, &in_cam, "cab_wheel", eng::MeshKind::Cylinder,
                                 {0.0f, -0.55f, -0.5f}, {0.46f, 0.04f, 0.46f}, &wheel_mat);
  wheel.transform().set_euler({62.0f, 0.0f, 0.0f});
  in_cam.set_active(false);
  gp.in_camera = &in_cam;
  gp.cammm = &cammm;

  GameObject& door_cam = camera_object(e, "door_camera", &bus, 55.0f);
  if (parts.door_cam_mount) {
    door_cam.transform().local_position = parts.door_cam_mount->transform().local_position;
    door_cam.transform().local_rotation = parts.door_cam_mount->transform().local_rotation;
  }
  door_cam.set_active(false);
  gp.door_camera = &door_cam;

  GameObject& mirror = camera_object(e, "cam_cube", &bus, 50.0f);
  if (parts.mirror_mount) {
    mirror.transform().local_position = parts.mirror_mount->transform().local_position;
    mirror.transform().local_rotation = parts.mirror_mount->transform().local_rotation;
  }
  auto* mirror_cam = mirror.get<eng::Camera>();
  mirror_cam->depth = 10;
  mirror_cam->viewport = {0.39f, 0.56f, 0.22f, 0.18f};  // under the driver's display
  mirror_cam->far_clip = 150.0f;
  mirror.set_active(false);
  gp.cam_cube = &mirror;
}

// End-of-level effects over the bus.
void build_bus_effects(eng::Engine& e, GameObject& bus, gameplay& gp) {
  auto effect = [&](const char* name, const char* clip, Vec3 origin, float speed, int sparks,
                    std::array<Vec4, 3> colors) {
    GameObject& fx = e.create(name, &bus);
    auto& burst = fx.add<driving::Burst>();
    burst.origin = origin;
    burst.speed = speed;
    if (clip) fx.add<eng::AudioSource>(clip, false, true);
    for (int i = 0; i < sparks; ++i) {
      const Vec4 c = colors[static_cast<std::size_t>(i % 3)];
      eng::Material& m = art::color_material(e, std::string(name) + "_" + std::to_string(i % 3), c);
      m.emission = Vec3(c);
      m.unlit = true;
      art::shape(e, &fx, "spark", eng::MeshKind::Sphere, origin, Vec3(0.4f), &m);
    }
    fx.set_active(false);
    return &fx;
  };
  gp.fire_works =
      effect("fire_works", "fireworks", {0, 14, 0}, 9.0f, 36,
             {Vec4{1.0f, 0.3f, 0.3f, 1}, Vec4{1.0f, 0.85f, 0.2f, 1}, Vec4{0.3f, 0.7f, 1.0f, 1}});
  gp.particals =
      effect("particals", nullptr, {0, 3.6f, 0}, 4.0f, 24,
             {Vec4{0.3f, 1.0f, 0.5f, 1}, Vec4{1.0f, 1.0f, 1.0f, 1}, Vec4{1.0f, 0.8f, 0.2f, 1}});
}

// The world of one load: the lights, the ground, the groups that staging and the triggers switch,
// every set piece and start point, and the staged level's content.
struct World {
  LevelTargets targets;
  std::array<GameObject*, 10> pk_sets{}, pr_sets{}, pk_starts{}, pr_starts{};
  GameObject* sun = nullptr;
  gp_scene::StagedLevel* staged = nullptr;
};

void build_lights(eng::Engine& e, World& w) {
  GameObject& sun = e.create("d_light");
  sun.add<eng::Light>();
  sun.transform().set_euler({-52.0f, 35.0f, 0.0f});
  w.sun = &sun;
  // The moon is a dim, cool fill for the fields and woods between the lamps (no shadow map); the
  // lamps and headlights carry the night. High in the sky, so it falls on the ground more than on
  // the town's pale walls.
  GameObject& moon = e.create("moon_light");
  auto& moonlight = moon.add<eng::Light>();
  moonlight.night_only = true;
  moonlight.color = {0.42f, 0.52f, 0.9f};
  moonlight.intensity = 2.4f;
  moon.transform().set_euler({-72.0f, -140.0f, 0.0f});
}

// World and the groups that staging and the triggers switch.
void build_world(eng::Engine& e, World& w, int pk, int pr, const gp_scene::SceneAssets& assets) {
  const bool pickup = in_levels(pk);
  const bool parking = !pickup && in_levels(pr);
  build_lights(e, w);
  const bool yard = parking || (!pickup && mainmanu::formode == modes::parking);
  GameObject& ground = build_ground(e, yard, *assets.floor_mat);

  LevelTargets& targets = w.targets;
  targets.mode = pickup ? modes::pickup : parking ? modes::parking : mainmanu::formode;
  targets.level = pickup ? pk : parking ? pr : 0;
  targets.city = &group(e, "city", true);
  targets.mountains = &group(e, "mountains", true);
  targets.m_env = &group(e, "m_env", true);
  targets.new_env = &group(e, "new_env", false);
  targets.trafic = &group(e, "trafic", true);
  targets.motor_cars = &group(e, "motor_cars", false);
  targets.motor_cars2 = &group(e, "motor_cars2", false);
  targets.car2 = &group(e, "car2", true);
  targets.floor_cube = &group(e, "floor_cube", true);
  targets.stooop = &group(e, "stooop", false);
  targets.parking_m = &group(e, "parking_m", true);
  targets.stp_8 = &group(e, "stp_8", false);
  targets.ground = &ground;
  targets.floor_mat = assets.floor_mat;

  for (int i = 0; i < 10; ++i) {
    const std::string n = std::to_string(i + 1);
    w.pk_sets[i] = &group(e, "pk_level" + n, false);
    w.pr_sets[i] = &group(e, "pr_level" + n, false);
    w.pk_starts[i] = &e.create("pk_sp" + n);
    w.pr_starts[i] = &e.create("pr_sp" + n);
  }
  GameObject* reset_points = &e.create("reset_points");
  for (int i = 0; i < 12; ++i)
    targets.sp[i] = &e.create("sp" + std::to_string(i + 1), reset_points);
  if (targets.level) {
    targets.set_piece = (pickup ? w.pk_sets : w.pr_sets)[targets.level - 1];
    targets.start_point = (pickup ? w.pk_starts : w.pr_starts)[targets.level - 1];
  }

  w.staged = &e.create("staged_level").add<gp_scene::StagedLevel>();
  if (!targets.level) return;
  try {
    w.staged->result = build_level(e, targets);
  } catch (const LevelError& err) {
    // Files are checked before the game starts; a bad one here leaves an empty set piece.
    e.log(err.what());
    for (GameObject* child : targets.set_piece->children()) e.destroy(*child);
    w.staged->result = LevelBuildResult{};
  }
}

// The engine, tyres and brakes by speed, and the ambient bed of town or country.
void build_drive_sounds(eng::Engine& e, GameObject& bus, gameplay& gp, const World& w) {
  build_sounds(e, gp);
  // The door stays open while its sound object marks a cycle, and slides home after.
  if (auto* leaf = bus.get<driving::DoorLeaf>()) leaf->cycle_sound = gp.door_sound;
  GameObject& sounds = *e.find("sounds", true);
  auto& drive = sounds.add<driving::DriveSounds>();
  drive.vehicle = bus.get<veh::VehicleController>();
  drive.engine[0] = &sound_source(e, sounds, "engine_hum", "engine_loop", true);
  drive.engine[1] = &sound_source(e, sounds, "engine_hum_mid", "engine_mid", true);
  drive.engine[2] = &sound_source(e, sounds, "engine_hum_high", "engine_high", true);
  drive.tyres = &sound_source(e, sounds, "tyre_roll", "tyre_roll", true);
  drive.squeal = &sound_source(e, sounds, "brake_squeal", "brake_squeal_loop", true);
  drive.air_hiss = &sound_source(e, sounds, "air_hiss", "air_hiss");
  auto& bed = sounds.add<driving::AmbientBed>();
  bed.city = w.targets.city;
  bed.city_bed = &sound_source(e, sounds, "city_bed", "city_bed", true);
  bed.country_bed = &sound_source(e, sounds, "country_bed", "country_bed", true);
}

// The chase camera (rc_camera/camm) and the finale's orbit (last_camera), both roots.
void build_outside_cameras(eng::Engine& e, GameObject& bus, gameplay& gp) {
  GameObject& rc = e.create("rc_camera");
  GameObject& camm = camera_object(e, "camm", &rc, 60.0f);
  camm.transform().local_position = {0.0f, 11.0f, 12.0f};
  auto& chase = camm.add<veh::ChaseCamera>();
  chase.target = &bus;
  // In a yard the chase view keeps the bay's lines, the buses parked either side of it and the
  // bus's tail clear of the controls: the bay widened by a bus's width and a gap each way.
  for (const levels::BayGate* gate : e.find_components<levels::BayGate>(true)) {
    const levels::Box2& b = gate->bay;
    const eng::Vec2 across = levels::right_of(b.heading) * (b.half.x + 4.5f);
    const eng::Vec2 along = levels::forward_of(b.heading) * b.half.y;
    for (float i : {-1.0f, 1.0f})
      for (float j : {-1.0f, 1.0f}) chase.goal.push_back(levels::to3(b.c + across * i + along * j));
    chase.goal_axis = levels::forward_of(b.heading);
  }
  gp.rc_camera = &rc;
  gp.camm = &camm;
  e.create("atmosphere").add<driving::Atmosphere>().camera = camm.get<eng::Camera>();

  // The finale circles the bus close and low, so the bus itself fills the shot.
  GameObject& last = camera_object(e, "last_camera", nullptr, 60.0f);
  auto& orbit = last.add<veh::OrbitCamera>();
  orbit.target = &bus;
  orbit.distance = 17.0f;
  orbit.focus_height = 1.8f;
  orbit.set_orbit_angles(200.0f, 5.0f);
  orbit.auto_spin = 4.0f;  // slowly round towards the side, staying over the road
  last.add<driving::ArrivalFraming>().bus = &bus;
  last.set_active(false);
  gp.last_camera = &last;
}

// Re-spawn point, set pieces, reset points, scenery groups and ground textures of `gameplay`.
void wire_level_fields(eng::Engine& e, gameplay& gp, const World& w,
                       const gp_scene::SceneAssets& assets) {
  // Re-spawn point: the level's start.
  GameObject& re = e.create("re");
  if (w.targets.start_point) {
    re.transform().set_position(w.targets.start_point->transform().position());
    re.transform().set_rotation(w.targets.start_point->transform().rotation());
  }
  gp.re = &re;

  GameObject* gameplay::*const pk_fields[10] = {
      &gameplay::pk_level1, &gameplay::pk_level2, &gameplay::pk_level3, &gameplay::pk_level4,
      &gameplay::pk_level5, &gameplay::pk_level6, &gameplay::pk_level7, &gameplay::pk_level8,
      &gameplay::pk_level9, &gameplay::pk_level10};
  GameObject* gameplay::*const pr_fields[10] = {
      &gameplay::pr_level1, &gameplay::pr_level2, &gameplay::pr_level3, &gameplay::pr_level4,
      &gameplay::pr_level5, &gameplay::pr_level6, &gameplay::pr_level7, &gameplay::pr_level8,
      &gameplay::pr_level9, &gameplay::pr_level10};
  GameObject* gameplay::*const sp_fields[12] = {&gameplay::sp1,  &gameplay::sp2,  &gameplay::sp3,
                                                &gameplay::sp4,  &gameplay::sp5,  &gameplay::sp6,
                                                &gameplay::sp7,  &gameplay::sp8,  &gameplay::sp9,
                                                &gameplay::sp10, &gameplay::sp11, &gameplay::sp12};
  for (int i = 0; i < 10; ++i) {
    gp.*pk_fields[i] = w.pk_sets[i];
    gp.*pr_fields[i] = w.pr_sets[i];
  }
  for (int i = 0; i < 12; ++i) gp.*sp_fields[i] = w.targets.sp[i];
  gp.city = w.targets.city;
  gp.parking_m = w.targets.parking_m;
  gp.m_env = w.targets.m_env;
  gp.new_env = w.targets.new_env;
  gp.car2 = w.targets.car2;
  gp.motor_cars = w.targets.motor_cars;
  gp.motor_cars2 = w.targets.motor_cars2;
  gp.floor_cube = w.targets.floor_cube;
  gp.stooop = w.targets.stooop;
  gp.floor_mat = assets.floor_mat;
  gp.ftexture1 = assets.floor_textures[0];
  gp.ftexture2 = assets.floor_textures[1];
  gp.ftexture3 = assets.floor_textures[2];
  gp.ftexture4 = assets.floor_textures[3];
  gp.fail_count = 3;  // the scene's value; parking staging sets it again
}

// Placement: sky, light, start point.
void build_placement(eng::Engine& e, GameObject& bus, const World& w,
                     const gp_scene::SceneAssets& assets) {
  auto& place = e.create("spoin").add<spoin>();
  place.skybox1.assign(assets.skies.begin(), assets.skies.end());
  place.myplayer = &bus;
  eng::GameObject* spoin::*const pk_points[10] = {
      &spoin::pk_sp1, &spoin::pk_sp2, &spoin::pk_sp3, &spoin::pk_sp4, &spoin::pk_sp5,
      &spoin::pk_sp6, &spoin::pk_sp7, &spoin::pk_sp8, &spoin::pk_sp9, &spoin::pk_sp10};
  eng::GameObject* spoin::*const pr_points[10] = {
      &spoin::pr_sp1, &spoin::pr_sp2, &spoin::pr_sp3, &spoin::pr_sp4, &spoin::pr_sp5,
      &spoin::pr_sp6, &spoin::pr_sp7, &spoin::pr_sp8, &spoin::pr_sp9, &spoin::pr_sp10};
  for (int i = 0; i < 10; ++i) {
    place.*pk_points[i] = w.pk_starts[i];
    place.*pr_points[i] = w.pr_starts[i];
  }
  place.city = w.targets.city;
  place.mountains = w.targets.mountains;
  place.trafic = w.targets.trafic;
  place.d_light = w.sun;
  // A dim blue sky light: the moon lights the ground, and walls and trees facing away from it
  // stay dark.
  place.night_ambient = {0.4f, 0.48f, 0.9f};
}

// The props on the route (toll, crossing, traffic, ambient motion) and their hooks into the scene.
void build_props(eng::Engine& e, GameObject& bus, gameplay& gp, const World& w, int pk) {
  art::GameplayHooks hooks;
  hooks.bus = &bus;
  hooks.canvas = gp.canvs;
  hooks.pausepanel = gp.pausepanel;
  hooks.pk_cmpltpanel = gp.pk_cmpltpanel;
  hooks.pr_cmpltpanel = gp.pr_cmpltpanel;
  hooks.pr_failpanel = gp.pr_failpanel;
  hooks.level = &w.staged->result;
  hooks.pk_levelno = pk;
  hooks.m_env = w.targets.m_env;
  hooks.stp_8 = w.targets.stp_8;
  art::add_gameplay_props(e, hooks);
}

}  // namespace

void build_gameplay_scene(eng::Engine& e) {
  const int pk = mainmanu::pk_levelno, pr = mainmanu::pr_levelno;
  const gp_scene::SceneAssets assets = gp_scene::scene_assets(e);

  auto& rs = e.render_settings();
  rs.ambient_intensity = 1.0f;
  rs.skybox = assets.skies[1];
  rs.fog = true;

  World world;
  build_world(e, world, pk, pr, assets);

  // The bus and everything it carries.
  gameplay* gp = nullptr;
  GameObject& bus = build_bus(e, gp);
  // Already where spoin puts it at start: the frame before the scene starts shows it there too.
  if (const GameObject* start = world.targets.start_point) {
    bus.transform().set_position(start->transform().position());
    bus.transform().set_rotation(start->transform().rotation());
  }
  build_drive_sounds(e, bus, *gp, world);
  build_outside_cameras(e, bus, *gp);
  wire_level_fields(e, *gp, world, assets);

  gp_scene::build_cockpit(e, *gp, *bus.get<veh::VehicleController>(), assets);
  gp_scene::build_notices(e, *gp);
  gp_scene::build_yard_aids(e, *gp);
  build_placement(e, bus, world, assets);
  build_props(e, bus, *gp, world, pk);
  // Level panels (the toll's among them) lie under the pause panel, so RESUME, RESTART and MAIN
  // MENU work whatever is up; the loading panel covers everything once a transition starts.
  for (eng::GameObject* top : {gp->pausepanel, gp->loading_pnl})
    if (top) top->set_as_last_sibling();
  gp_scene::assign_hotkeys(*gp->canvs);
}
