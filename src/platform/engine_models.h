// What the engine models for the front ends and the physics layer: assets, meshes, cameras,
// lights, animation, bodies and colliders, sound sources and the UI widgets.
// Included through platform/engine.h.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine_objects.h"

namespace eng {

// ---------------------------------------------------------------------------------------------
// Assets that outlive scenes: textures and materials live in the registry, by name.

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgba;  // width*height pixels, 0xAABBGGRR (bytes R,G,B,A in memory)
  std::uint64_t version = 0;        // bump after changing pixels
};

struct Material {
  std::string name;
  Vec4 color{1.0f};   // base colour (multiplied with the texture)
  Vec4 color2{0.0f};  // second colour: horizon of a sky material, stripe colour, etc.
  Texture* main_texture = nullptr;
  Vec2 texture_scale{1.0f};   // repeats of the texture across a face
  Vec3 emission{0.0f};        // self-lit part (lamps, signals)
  Vec3 night_emission{0.0f};  // added while no sun shines (lit windows)
  // Where set, both emissions are multiplied by this picture (window glass lit, walls not); it
  // shares the main texture's coordinates.
  Texture* emission_map = nullptr;
  bool unlit = false;
  bool transparent = false;  // color.a < 1 blends
  std::uint64_t version = 0;
  void set_main_texture(Texture* t) {
    main_texture = t;
    ++version;
  }
};

class Assets {
 public:
  // Creates on first use; the same name always returns the same object.
  Material& material(const std::string& name);
  Texture& texture(const std::string& name);
  Material* find_material(const std::string& name) const;
  Texture* find_texture(const std::string& name) const;
  // Root of the game's data files (levels, sounds, fonts, settings). Empty on Android: paths are
  // then relative and name files inside the APK's assets.
  const std::string& dir() const { return dir_; }
  std::string path(const std::string& relative) const {
    return dir_.empty() ? relative : dir_ + "/" + relative;
  }
  void set_dir(std::string d) { dir_ = std::move(d); }
  // Reads at most max_bytes of a file by its full path (from path()); nullopt when it cannot be
  // read. Plain files by default; the SDL front end reads through SDL_RWops, which reaches into
  // the APK.
  using FileReader =
      std::function<std::optional<std::string>(const std::string& path, std::size_t max_bytes)>;
  void set_reader(FileReader r) { reader_ = std::move(r); }
  // Something on disk that is not a regular file (a device, a FIFO) is refused before it is
  // opened, with why in *error; a caller with a size limit asks for one byte more to see it broken.
  static constexpr std::size_t kWhole = static_cast<std::size_t>(-1);
  std::optional<std::string> read(const std::string& relative, std::size_t max_bytes = kWhole,
                                  std::string* error = nullptr) const;

 private:
  std::string dir_;
  FileReader reader_;
  std::map<std::string, std::unique_ptr<Material>> materials_;
  std::map<std::string, std::unique_ptr<Texture>> textures_;
};

// ---------------------------------------------------------------------------------------------
// Rendering model (drawn by the window front end; headless ignores it)

enum class MeshKind { Box, Cylinder, Plane, Capsule, Sphere, Cone, Wedge };

// Draws one primitive, unit sized (box 1x1x1, cylinder and capsule 1 wide and 1 tall along Y,
// plane 1x1 in XZ facing +Y), scaled by the object's transform.
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshKind k, Material* m) : kind(k), material(m) {}
  MeshKind kind = MeshKind::Box;
  Material* material = nullptr;
  bool cast_shadow = true;
  void OnEnable() override;
  void OnDisable() override;
  int registry_slot = -1;  // its place in Engine::mesh_renderers(), -1 while not drawn
};

class Camera : public Component {
 public:
  float fov = 60.0f;  // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
  int depth = 0;              // higher draws later (on top)
  Vec4 viewport{0, 0, 1, 1};  // normalized x, y (from bottom-left), w, h
  bool clear_to_sky = true;
  void OnEnable() override;
  void OnDisable() override;
};

enum class LightKind { Directional, Spot, Point };

// Directional: the sun, shining along the object's forward(); the first enabled one lights the
// scene and casts the shadows. Spot and point lights are local (lamps, headlights): they fade out
// at `range` and the renderer takes the few nearest the camera.
class Light : public Component {
 public:
  Vec3 color{1.0f, 0.96f, 0.9f};
  float intensity = 1.0f;
  LightKind kind = LightKind::Directional;
  float range = 10.0f;       // metres (spot, point)
  float spot_angle = 60.0f;  // full cone, degrees (spot)
  bool night_only = false;   // shines only while no sun does (street lamps)
  void OnEnable() override;
  void OnDisable() override;
};

struct RenderSettings {
  float ambient_intensity = 1.0f;
  Vec3 ambient_color{0.45f, 0.5f, 0.6f};
  Material* skybox = nullptr;  // color = zenith, color2 = horizon
  bool fog = true;
  Vec3 fog_color{0.7f, 0.78f, 0.86f};
  float fog_start = 60.0f;
  float fog_end = 400.0f;
  // The level on screen, or the one a loading panel leads to, is played by night: the renderer
  // keeps the night's shaders ready and drops the day's (a scene load clears it; a night level
  // sets it again).
  bool night_ahead = false;
};

// Keyframe animation on transforms; advances only while the controller is enabled. Enabling it
// plays from the start; disabling it stops where it stands.
struct AnimationKey {
  float time = 0;
  Vec3 position{0.0f};
  Vec3 euler{0.0f};  // local rotation, degrees
  Vec3 scale{1.0f};
};
struct AnimationTrack {
  GameObject* target = nullptr;
  std::vector<AnimationKey> keys;  // sorted by time
};
class Animator : public Component {
 public:
  std::vector<AnimationTrack> tracks;
  bool loop = false;
  float speed = 1.0f;
  float time() const { return time_; }
  float length() const;
  void OnEnable() override;
  void Update() override;

 private:
  void apply();
  float time_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Physics model (simulated by the physics layer, see PhysicsWorld)

class RigidBody : public Component {
 public:
  float mass = 1.0f;
  float linear_damping = 0.05f;
  float angular_damping = 0.05f;
  Vec3 center_of_mass{0.0f};
  Vec3 velocity{0.0f};          // world, m/s; written by the physics layer every step
  Vec3 angular_velocity{0.0f};  // world, rad/s
  bool is_kinematic() const { return kinematic_; }
  // Kinematic: physics no longer moves the body (it stops dead); non-kinematic hands it back.
  void set_kinematic(bool k);
  void* physics_handle = nullptr;  // owned by the physics layer
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool kinematic_ = false;
};

enum class ColliderShape { Box, Sphere, Capsule, Cylinder };

class Collider : public Component {
 public:
  Collider() = default;
  Collider(ColliderShape s, Vec3 sz, bool trigger = false)
      : shape(s), size(sz), is_trigger(trigger) {}
  ColliderShape shape = ColliderShape::Box;
  Vec3 center{0.0f};  // local offset
  Vec3 size{1.0f};  // box: full extents; sphere: size.x = diameter; capsule/cylinder: x = diameter,
                    // y = height
  bool is_trigger = false;
  void* physics_handle = nullptr;  // owned by the physics layer
  void OnEnable() override;
  void OnDisable() override;
};

struct ContactEvent {
  enum Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
  GameObject* self;   // the object whose components are told (the body's object)
  GameObject* other;  // the other object (its tag decides)
};

// One physics world per scene, made by the factory the front end installs.
class PhysicsWorld {
 public:
  virtual ~PhysicsWorld() = default;
  virtual void add_body(RigidBody& b) = 0;
  virtual void remove_body(RigidBody& b) = 0;
  virtual void add_collider(Collider& c) = 0;
  virtual void remove_collider(Collider& c) = 0;
  virtual void body_kinematic_changed(RigidBody& b) = 0;
  // Advance dt seconds; append the notifications of this step (dispatched after it).
  virtual void step(double dt, std::vector<ContactEvent>& out) = 0;
};

// ---------------------------------------------------------------------------------------------
// Audio model

class AudioSource : public Component {
 public:
  AudioSource() = default;
  explicit AudioSource(std::string clip_name, bool looping = false, bool on_enable = false)
      : clip(std::move(clip_name)), loop(looping), play_on_enable(on_enable) {}
  std::string clip;  // file name under assets/sounds without extension
  bool loop = false;
  float volume = 1.0f;
  bool play_on_enable = false;  // a "sound object": plays while active
  void play();                  // from the start
  void stop();
  bool is_playing() const;
  int play_count() const { return play_count_; }  // plays since creation (tests and traces)
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  int channel = -1;  // backend's handle
  double started_at = 0;

 private:
  int play_count_ = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void play(AudioSource& s) = 0;
  virtual void stop(AudioSource& s) = 0;
  virtual bool is_playing(const AudioSource& s) const = 0;
  virtual void set_master_volume(float v) = 0;
};

// ---------------------------------------------------------------------------------------------
// UI model: objects with a RectTransform under a Canvas. Layout is in reference pixels of a
// 1280x720 canvas scaled by min(width / 1280, height / 720), so the reference canvas always fits;
// anchors follow the screen, so on a wider (20:9) or taller (4:3) screen the extra room opens
// between the corners and corner-anchored controls stay in their corners.

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // screen pixels, origin top-left
  bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool operator==(const Rect&) const = default;
};

// Screen pixels in from each edge.
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Insets&) const = default;
};

class Canvas : public Component {
 public:
  int sort_order = 0;  // higher draws on top and takes touches first
  Vec2 reference{1280.0f, 720.0f};
  void OnEnable() override;
  void OnDisable() override;
};

class RectTransform : public Component {
 public:
  // Anchors in parent space (0,0 top-left .. 1,1 bottom-right); offsets in reference pixels.
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchored_position{0.0f};  // pivot offset from the anchor point
  Vec2 size{100.0f, 100.0f};     // added to the anchor span
  Rect screen_rect() const;      // computed against the engine's screen size
};

class Graphic : public Component {
 public:
  Vec4 color{1.0f};
  bool raycast_target = true;  // takes touches (and so shields what lies under it)
  // A drag that starts on it near the screen's edge is the game's (steering, a pedal): the
  // phone keeps its back gesture out of it.
  bool guards_edge = false;
};

class Image : public Graphic {
 public:
  Texture* sprite = nullptr;
  float corner_radius = 0.0f;  // reference pixels
  Vec4 outline{0.0f};          // outline colour; alpha 0 = none
};

enum class TextAlign { Left, Center, Right };

class Text : public Graphic {
 public:
  Text() { raycast_target = false; }
  std::string text;
  float font_size = 28.0f;  // reference pixels
  TextAlign align = TextAlign::Center;
  bool bold = false;
};

// Receives touches that land on its object's graphics or its children's (bubbling up from the
// topmost graphic hit to the nearest handler).
class PointerHandler : public Component {
 public:
  virtual void on_pointer_down(Vec2 /*screen*/) {}
  virtual void on_pointer_drag(Vec2 /*screen*/) {}
  virtual void on_pointer_up(Vec2 /*screen*/, bool /*inside*/) {}
  virtual bool interactable_now() const { return true; }
  bool held() const { return held_; }

 private:
  friend class UiRouter;
  bool held_ = false;
};

class Button : public PointerHandler {
 public:
  bool interactable = true;
  std::string op;                  // the operation this button is bound to (for --press, traces)
  std::function<void()> on_click;  // on release inside
  std::function<void()> on_down;   // on press (hold controls such as the horn)
  std::function<void()> on_up;     // on release, inside or not
  bool back_key = false;           // the Escape key presses it when it is the topmost such button
  int hotkey = -1;                 // an eng::Key that presses it on a keyboard (held while held)
  Vec4 normal_color{1.0f};
  Vec4 pressed_color{0.75f, 0.75f, 0.75f, 1.0f};
  Vec4 disabled_color{0.55f, 0.55f, 0.55f, 0.6f};
  bool interactable_now() const override { return interactable; }
  void on_pointer_down(Vec2 p) override;
  void on_pointer_up(Vec2 p, bool inside) override;
};

// One element to draw or to hit-test, in draw order (later on top).
struct UiElement {
  Graphic* graphic;
  Rect rect;
  float scale;  // reference pixel -> screen pixel
};

}  // namespace eng
