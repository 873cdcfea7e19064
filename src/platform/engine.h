// The engine interface the game's components are written against.
//
// Conventions (stated once):
//  - Types are PascalCase, functions and fields snake_case. The component lifecycle hooks keep the
//    names of the common component model (Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate,
//    OnDisable, OnDestroy, OnTriggerEnter, OnTriggerExit, OnCollisionEnter).
//  - World units are metres, angles degrees, times seconds. +Y is up, -Z is forward of an object.
//    (forward() returns the object's -Z axis, like a GL camera.)
//  - Objects are owned by the engine. Pointers to objects and components stay valid until the end
//    of the frame in which they are destroyed (destruction is deferred), so components hold plain
//    pointers to the scene objects they are wired to.
//  - Game time = unscaled time x time scale. Unscaled time is the wall clock in a window and a
//    virtual clock advancing 1/60 s a frame headless.
//
// Frame order (Engine::run_frame):
//   1. clocks advance; frame hooks run (services that follow the unscaled clock)
//   2. main-thread hand-over queue drains, in posting order
//   3. pending Start calls
//   4. queued pointer/key events are routed (UI touches, back key)
//   5. fixed steps at 50 Hz of game time, as many as owed: FixedUpdate of every component, one
//      physics step, then trigger enter/exit and collision-enter notifications
//   6. Update
//   7. timed sequences whose wait has elapsed resume
//   8. LateUpdate
//   9. render callback
//  10. deferred destroys, then a pending scene load
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

class Engine;
class GameObject;
class Component;

// ---------------------------------------------------------------------------------------------
// Transform

class Transform {
 public:
  Vec3 local_position{0.0f};
  Quat local_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 local_scale{1.0f};

  Vec3 position() const;  // world
  Quat rotation() const;  // world
  void set_position(const Vec3& world);
  void set_rotation(const Quat& world);
  void set_euler(const Vec3& local_degrees);  // local rotation from XYZ euler degrees
  Mat4 world_matrix() const;
  Mat4 local_matrix() const;

  Vec3 forward() const;  // world -Z of this object
  Vec3 right() const;    // world +X
  Vec3 up() const;       // world +Y

  // Turn about one of the object's own axes (0 = X, 1 = Y, 2 = Z).
  void rotate_self(int axis, float degrees);
  // Turn position and orientation about a world axis through a world point.
  void rotate_around(const Vec3& point, const Vec3& axis, float degrees);
  // Face a world point (forward = -Z towards it), keeping world_up up.
  void look_at(const Vec3& point, const Vec3& world_up = Vec3(0, 1, 0));

  GameObject& object() const { return *owner_; }

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Timed sequences (C++20 coroutines). Waits are typed so game time and unscaled time cannot be
// confused:  co_await eng::seconds(2)  waits game time;  co_await eng::unscaled_seconds(2)  not.

class Sequence {
 public:
  struct promise_type {
    Engine* engine = nullptr;
    GameObject* owner = nullptr;
    std::uint64_t id = 0;
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();
  Handle release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  Handle h_{};
};

struct GameWait {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};
struct UnscaledWait {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};
inline GameWait seconds(double s) { return GameWait{s}; }
inline UnscaledWait unscaled_seconds(double s) { return UnscaledWait{s}; }

// ---------------------------------------------------------------------------------------------
// Components

class Component {
 public:
  virtual ~Component() = default;

  GameObject& object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool active_and_enabled() const;

  // Starts a timed sequence owned by this component's object: runs it at once up to its first
  // wait. It ends with its last step, or when the object is deactivated or destroyed.
  void start_sequence(Sequence s);

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(GameObject& /*other*/) {}
  virtual void OnTriggerExit(GameObject& /*other*/) {}
  virtual void OnCollisionEnter(GameObject& /*other*/) {}

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enable_notified_ = false;  // OnEnable sent and no OnDisable since
  bool destroyed_ = false;
  unsigned hooks_ = 0;  // which per-frame hooks the concrete class declares (see GameObject::add)
};

// The per-frame hooks a component class declares itself (anywhere below Component), so the frame
// loop only calls the components that have work in each phase.
enum ComponentHook : unsigned { kHookFixed = 1, kHookUpdate = 2, kHookLate = 4 };
template <class T>
constexpr unsigned declared_hooks() {
  using Base = void (Component::*)();
  unsigned h = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Base>) h |= kHookFixed;
  if constexpr (!std::is_same_v<decltype(&T::Update), Base>) h |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Base>) h |= kHookLate;
  return h;
}

// ---------------------------------------------------------------------------------------------
// Objects

class GameObject {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  std::string tag;

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool on);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Re-parents; keep_world keeps the world position and rotation.
  void set_parent(GameObject* parent, bool keep_world = false);
  // Direct child by name, or a deeper descendant with a "a/b/c" path.
  GameObject* child(const std::string& path) const;

  template <class T, class... A>
  T& add(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    static_cast<Component&>(ref).hooks_ = declared_hooks<T>();
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  template <class T>
  T* get_in_children(bool include_inactive = false) const {
    if (auto* p = get<T>()) return p;
    for (auto* ch : children_) {
      if (!include_inactive && !ch->active_self()) continue;
      if (auto* p = ch->get_in_children<T>(include_inactive)) return p;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Engine& engine() const { return *engine_; }
  void dont_destroy_on_load();
  bool survives_load() const { return survives_load_; }
  bool destroyed() const { return destroyed_; }
  std::uint64_t id() const { return id_; }

 private:
  friend class Engine;
  friend class Transform;
  void attach(std::unique_ptr<Component> c);
  void refresh_hierarchy_state();

  Engine* engine_;
  std::string name_;
  std::uint64_t id_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool in_scene_ = false;  // false while a builder is still making the scene
  bool survives_load_ = false;
  bool destroyed_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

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
  Vec4 color{1.0f};           // base colour (multiplied with the texture)
  Vec4 color2{0.0f};          // second colour: horizon of a sky material, stripe colour, etc.
  Texture* main_texture = nullptr;
  Vec2 texture_scale{1.0f};   // repeats of the texture across a face
  Vec3 emission{0.0f};        // self-lit part (lamps, signals)
  bool unlit = false;
  bool transparent = false;   // color.a < 1 blends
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
  // Folder of the game's data files (levels, sounds, fonts, settings).
  const std::string& dir() const { return dir_; }
  std::string path(const std::string& relative) const { return dir_ + "/" + relative; }
  void set_dir(std::string d) { dir_ = std::move(d); }

 private:
  std::string dir_;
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
};

class Camera : public Component {
 public:
  float fov = 60.0f;  // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
  int depth = 0;                   // higher draws later (on top)
  Vec4 viewport{0, 0, 1, 1};       // normalized x, y (from bottom-left), w, h
  bool clear_to_sky = true;
  void OnEnable() override;
  void OnDisable() override;
};

class Light : public Component {  // directional light; shines along the object's forward()
 public:
  Vec3 color{1.0f, 0.96f, 0.9f};
  float intensity = 1.0f;
};

struct RenderSettings {
  float ambient_intensity = 1.0f;
  Vec3 ambient_color{0.45f, 0.5f, 0.6f};
  Material* skybox = nullptr;  // color = zenith, color2 = horizon
  bool fog = true;
  Vec3 fog_color{0.7f, 0.78f, 0.86f};
  float fog_start = 60.0f;
  float fog_end = 400.0f;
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
  Collider(ColliderShape s, Vec3 sz, bool trigger = false) : shape(s), size(sz), is_trigger(trigger) {}
  ColliderShape shape = ColliderShape::Box;
  Vec3 center{0.0f};  // local offset
  Vec3 size{1.0f};    // box: full extents; sphere: size.x = diameter; capsule/cylinder: x = diameter, y = height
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
// 1280x720 canvas scaled to the screen height; anchors follow the screen's width, so 16:9 to 20:9
// and resized windows keep corner-anchored controls in their corners.

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // screen pixels, origin top-left
  bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

class Canvas : public Component {
 public:
  int sort_order = 0;  // higher draws on top and takes touches first
  Vec2 reference{1280.0f, 720.0f};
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
  friend class Engine;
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

// ---------------------------------------------------------------------------------------------
// Services

class Time {
 public:
  double time_scale = 1.0;
  double max_delta = 1.0 / 3.0;  // a frame never advances game time by more than this (unscaled)
  double fixed_delta = 0.02;
  double delta_time() const { return in_fixed_ ? fixed_delta : delta_; }  // game seconds
  double unscaled_delta() const { return unscaled_delta_; }
  double time() const { return time_; }                  // game time since start
  double unscaled_time() const { return unscaled_; }     // seconds since start
  double fixed_time() const { return fixed_time_; }
  std::uint64_t frame_count() const { return frames_; }
  bool in_fixed_step() const { return in_fixed_; }

 private:
  friend class Engine;
  double delta_ = 0, unscaled_delta_ = 0, time_ = 0, unscaled_ = 0, fixed_time_ = 0, acc_ = 0;
  std::uint64_t frames_ = 0;
  bool in_fixed_ = false;
};

// The persistent integer store (SQLite): an absent key reads 0; a write is durable when it returns.
class Store {
 public:
  virtual ~Store() = default;
  virtual int get_int(const std::string& key) = 0;
  virtual void set_int(const std::string& key, int value) = 0;
};

// Platform services the components call. The headless default records calls for tests.
class AppServices {
 public:
  virtual ~AppServices() = default;
  virtual void vibrate(int milliseconds);
  enum class HapticKind { Selection, HeavyImpact };
  // True when a device gave the feedback; false means the caller should fall back (camera shake).
  virtual bool haptic(HapticKind kind);
  virtual bool network_reachable() const { return !offline; }
  // Opens http/https addresses only; returns false for anything else.
  virtual bool open_url(const std::string& url);
  virtual void quit() { quit_requested = true; }
  bool offline = false;
  bool quit_requested = false;
  int vibrations = 0;
  std::vector<std::string> opened_urls;
  std::vector<HapticKind> haptics;
};

enum class Key { Up, Down, Left, Right, W, A, S, D, Space, Escape, Enter, H, B, E, L, C, R, P, Q, F1, F11, Z, X, M, F, T, N, Count };

class Input {
 public:
  bool key(Key k) const { return keys_[static_cast<int>(k)]; }
  void set_key(Key k, bool down) { keys_[static_cast<int>(k)] = down; }
  Vec3 accelerometer{0.0f, -9.81f, 0.0f};  // device frame, m/s^2
  bool has_accelerometer = false;
  Vec2 mouse{0.0f};  // last pointer position, screen pixels
  bool mouse_in_window = false;

 private:
  bool keys_[static_cast<int>(Key::Count)] = {};
};

struct LogLine {
  double time;
  std::string text;
};

// ---------------------------------------------------------------------------------------------
// Scene manager

using SceneBuilder = std::function<void(Engine&)>;

class SceneManager {
 public:
  // The first registered scene is the boot scene, loaded by Engine::start.
  void register_scene(const std::string& name, SceneBuilder builder);
  void load(const std::string& name);  // request; carried out at the end of the frame
  void reload();                        // request a fresh copy of the active scene
  const std::string& active_name() const { return active_; }
  int active_index() const;
  bool load_pending() const { return !pending_.empty(); }
  std::uint64_t loads() const { return loads_; }  // scene loads carried out so far

 private:
  friend class Engine;
  std::vector<std::pair<std::string, SceneBuilder>> scenes_;
  std::string active_;
  std::string pending_;
  std::uint64_t loads_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The engine and its service context

struct EngineConfig {
  std::string assets_dir;   // default: the source tree's assets/
  bool trace = false;       // write "trace: ..." lines
  bool echo_log = true;     // write log lines to standard error
  Vec2 screen{1280.0f, 720.0f};
};

class Engine {
 public:
  explicit Engine(EngineConfig cfg = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- objects
  GameObject& create(const std::string& name, GameObject* parent = nullptr);
  void destroy(GameObject& obj);  // deferred to the end of the frame
  // First object with that name (active ones only unless include_inactive).
  GameObject* find(const std::string& name, bool include_inactive = false) const;
  GameObject* find_with_tag(const std::string& tag, bool include_inactive = false) const;
  std::vector<GameObject*> find_all_with_tag(const std::string& tag, bool include_inactive = false) const;
  template <class T>
  std::vector<T*> find_components(bool include_inactive = false) const {
    std::vector<T*> out;
    for (auto* o : objects_)
      if (!o->destroyed() && (include_inactive || o->active_in_hierarchy()))
        for (auto& c : o->components())
          if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
  }
  const std::vector<GameObject*>& objects() const { return objects_; }
  std::size_t object_count() const { return objects_.size(); }

  // --- frame loop
  void start();                   // loads the boot scene (scene 0)
  void run_frame(double unscaled_dt);
  void add_frame_hook(std::function<void(double unscaled_now)> hook);  // step 1 of the frame
  void set_render_callback(std::function<void()> cb) { render_cb_ = std::move(cb); }

  // --- services
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  SceneManager& scenes() { return scenes_; }
  Assets& assets() { return assets_; }
  Store& store() { return *store_; }
  void set_store(std::unique_ptr<Store> s) { store_ = std::move(s); }
  AppServices& app() { return *app_; }
  void set_app(std::unique_ptr<AppServices> a) { app_ = std::move(a); }
  Input& input() { return input_; }
  RenderSettings& render_settings() { return render_settings_; }
  const EngineConfig& config() const { return cfg_; }

  // Audio
  float master_volume() const { return master_volume_; }
  void set_master_volume(float v);
  AudioBackend& audio() { return *audio_; }
  void set_audio_backend(std::unique_ptr<AudioBackend> b);

  // Physics
  void set_physics_factory(std::function<std::unique_ptr<PhysicsWorld>(Engine&)> f) {
    physics_factory_ = std::move(f);
  }
  PhysicsWorld* physics() { return physics_.get(); }
  // Tell the components of `self` about a contact (what the physics step does; tests may call).
  void send_trigger_enter(GameObject& self, GameObject& other);
  void send_trigger_exit(GameObject& self, GameObject& other);
  void send_collision_enter(GameObject& self, GameObject& other);

  // Cameras: the enabled cameras in active objects, in draw order (depth, then enable order).
  std::vector<Camera*> cameras() const;

  // UI
  Vec2 screen_size() const { return screen_; }
  void set_screen_size(Vec2 s) { screen_ = s; }
  float ui_scale() const { return screen_.y / 720.0f; }
  std::vector<UiElement> ui_elements() const;  // draw order, active elements only
  void pointer_down(int finger, Vec2 screen);  // queued; routed at step 4 of the next frame
  void pointer_move(int finger, Vec2 screen);
  void pointer_up(int finger, Vec2 screen);
  void press_back();  // the Escape key
  // Touches the centre of the topmost active button bound to `op`, as a finger would (down and
  // up in the same frame; a shield over it takes the touch). False if no such button is shown.
  bool press_op(const std::string& op);
  bool hold_op(const std::string& op, bool down);  // down/up on that button's centre
  Button* find_button(const std::string& op) const;  // topmost active button bound to op

  // Log and trace, "[T] TEXT" on standard error; kept for tests. Thread-safe.
  void log(const std::string& text);
  void trace(const std::string& text);
  bool tracing() const { return cfg_.trace; }
  std::vector<LogLine> log_lines() const;
  bool log_contains(const std::string& text) const;
  int log_count(const std::string& text) const;
  void clear_log();

  // Main-thread hand-over: callable from any thread; runs at step 2 of the next frame, in order.
  void post_to_main(std::function<void()> work);
  // Unscaled seconds since start; safe to read from any thread.
  double unscaled_now() const;

  // Typed service registry: the front end provides services (ads network, settings, autopilot
  // hooks); components look them up. Not owned.
  template <class T>
  void provide(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  template <class T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // --- internal plumbing used by objects, components and sequences
  void on_object_activation_changed(GameObject& obj, bool now_active);
  void register_component(Component& c);
  void queue_start(Component& c);
  void schedule(Sequence::Handle h, double wake, bool unscaled);
  void start_sequence(Component& owner, Sequence s);
  void camera_enabled(Camera& c, bool on);
  std::uint64_t next_id() { return ++id_counter_; }
  bool building_scene() const { return building_; }

 private:
  struct Pending {
    double wake;
    std::uint64_t order;
    Sequence::Handle h;
    bool unscaled;
  };
  struct PointerEvent {
    int kind;  // 0 down, 1 move, 2 up
    int finger;
    Vec2 pos;
  };

  void carry_out_load();
  void wake_scene_objects();
  void activate_component(Component& c);
  void deactivate_component(Component& c);
  void destroy_now(GameObject& obj);
  void kill_sequences_of(GameObject& obj);
  void run_due_sequences();
  void resume(Sequence::Handle h);
  void route_pointer(const PointerEvent& e);
  void dispatch_contact(const ContactEvent& e);
  void fixed_step();
  void write_line(const std::string& text);
  void finish_frame_structural();
  void compact_component_lists();
  void release(std::vector<GameObject*> doomed);
  void set_clock(double unscaled);

  EngineConfig cfg_;
  Time time_;
  SceneManager scenes_;
  Assets assets_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<AppServices> app_;
  std::unique_ptr<AudioBackend> audio_;
  Input input_;
  RenderSettings render_settings_;
  float master_volume_ = 1.0f;
  Vec2 screen_;

  std::vector<GameObject*> objects_;  // every live object, creation order
  std::vector<std::unique_ptr<GameObject>> owned_;
  std::vector<Component*> components_;  // every component, creation order (nullptr = removed)
  std::vector<Component*> fixed_list_, update_list_, late_list_;  // those with work in each phase
  std::vector<Component*> to_start_;
  std::vector<GameObject*> to_destroy_;
  std::vector<Camera*> camera_order_;
  bool building_ = false;
  std::uint64_t id_counter_ = 0;

  std::vector<Pending> sequences_;
  std::uint64_t seq_order_ = 0;
  std::vector<Sequence::Handle> running_;  // sequences executing now (nested starts)
  std::vector<std::pair<GameObject*, Sequence::Handle>> live_sequences_;

  std::function<std::unique_ptr<PhysicsWorld>(Engine&)> physics_factory_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::vector<ContactEvent> contacts_;

  std::vector<std::function<void(double)>> frame_hooks_;
  std::function<void()> render_cb_;

  mutable std::mutex post_mu_;
  std::vector<std::function<void()>> posted_;
  std::vector<PointerEvent> pointer_events_;
  std::map<int, PointerHandler*> pointer_owner_;
  bool keys_before_[static_cast<int>(Key::Count)] = {};
  void route_hotkeys();

  mutable std::mutex log_mu_;
  std::vector<LogLine> log_;
  std::unordered_map<std::type_index, void*> services_;
  std::atomic<double> clock_{0.0};
};

// Opens (or makes) the SQLite store DIR/prefs.db. A corrupt or unreadable file is moved aside with
// one message on `report` and a fresh store is used. Throws std::runtime_error with a clear
// message only when no store can be made at all (e.g. the folder is not writable).
std::unique_ptr<Store> open_sqlite_store(const std::string& dir,
                                         const std::function<void(const std::string&)>& report);
// A store that lives in memory only (tests that do not care about persistence).
std::unique_ptr<Store> make_memory_store();
// The user's data folder for the game: $XDG_DATA_HOME/busgame or ~/.local/share/busgame.
std::string default_data_dir();

}  // namespace eng
