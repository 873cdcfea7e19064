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

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine_models.h"
#include "platform/engine_objects.h"
#include "platform/engine_scheduler.h"

namespace eng {

// ---------------------------------------------------------------------------------------------
// Services

class Time {
 public:
  double time_scale = 1.0;
  double max_delta = 1.0 / 3.0;  // a frame never advances game time by more than this (unscaled)
  double fixed_delta = 0.02;
  double delta_time() const { return in_fixed_ ? fixed_delta : delta_; }  // game seconds
  double unscaled_delta() const { return unscaled_delta_; }
  double time() const { return time_; }               // game time since start
  double unscaled_time() const { return unscaled_; }  // seconds since start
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
  struct Write {
    std::string key;
    int value;
  };
  virtual ~Store() = default;
  virtual int get_int(const std::string& key) = 0;
  virtual void set_int(const std::string& key, int value) = 0;
  // Several keys that belong together (a purchase, a grant): all of them reach the file or none.
  virtual void set_ints(const std::vector<Write>& writes) = 0;
};

// Platform services the components call. The headless default has no device and opens nothing.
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
};

enum class Key {
  Up,
  Down,
  Left,
  Right,
  W,
  A,
  S,
  D,
  Space,
  Escape,
  Enter,
  H,
  B,
  E,
  L,
  C,
  R,
  P,
  Q,
  F1,
  F11,
  Z,
  X,
  M,
  F,
  T,
  N,
  Count
};

class Input {
 public:
  // A key pressed and let go between two frames still reads as down for the next frame, so a
  // quick tap is never lost.
  bool key(Key k) const { return keys_[static_cast<int>(k)] || tapped_[static_cast<int>(k)]; }
  void set_key(Key k, bool down) {
    keys_[static_cast<int>(k)] = down;
    if (down) tapped_[static_cast<int>(k)] = true;
  }
  // Let go at once, tap included (focus lost, the app sent away).
  void release_key(Key k) { keys_[static_cast<int>(k)] = tapped_[static_cast<int>(k)] = false; }
  void end_frame() { std::fill(std::begin(tapped_), std::end(tapped_), false); }
  // Gravity in the axes of the picture (x right, y up, z out of the screen), m/s^2.
  Vec3 accelerometer{0.0f, -9.81f, 0.0f};
  bool has_accelerometer = false;
  Vec2 mouse{0.0f};  // last pointer position, screen pixels
  bool mouse_in_window = false;

 private:
  bool keys_[static_cast<int>(Key::Count)] = {};
  bool tapped_[static_cast<int>(Key::Count)] = {};
};

struct LogLine {
  double time;
  std::string text;
};

// ---------------------------------------------------------------------------------------------
// Scene manager

using SceneBuilder = std::function<void(Engine&)>;
class UiRouter;

class SceneManager {
 public:
  // The first registered scene is the boot scene, loaded by Engine::start.
  void register_scene(const std::string& name, SceneBuilder builder);
  void load(const std::string& name);  // request; carried out at the end of the frame
  void reload();                       // request a fresh copy of the active scene
  const std::string& active_name() const { return active_; }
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
  // Unset: found at run time beside the running program (find_assets_dir).
  std::optional<std::string> assets_dir;
  bool trace = false;          // write "trace: ..." lines
  bool echo_log = true;        // write log lines to standard error
  std::size_t log_keep = 256;  // recent lines kept in memory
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
  std::vector<GameObject*> find_all_with_tag(const std::string& tag,
                                             bool include_inactive = false) const;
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

  // --- frame loop
  void start();  // loads the boot scene (scene 0)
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
  // The front end's word that the app goes to the background or comes back: every active and
  // enabled component hears OnApplicationPause at once (the process may be frozen right after).
  void notify_app_pause(bool paused);

  // Cameras: the enabled cameras in active objects, in draw order (depth, then enable order).
  std::vector<Camera*> cameras() const;
  // What is drawn: the enabled mesh renderers (in no particular order) and lights (in enable
  // order) of active objects.
  const std::vector<MeshRenderer*>& mesh_renderers() const { return renderers_; }
  const std::vector<Light*>& lights() const { return lights_; }

  // UI
  Vec2 screen_size() const { return screen_; }
  void set_screen_size(Vec2 s) { screen_ = s; }
  // The screen less what a display cut-out or a system bar covers (screen pixels in from each
  // edge). The UI is laid out inside it; the 3D and full-screen panels fill the whole screen.
  void set_safe_area(Insets insets) { safe_ = insets; }
  Insets safe_area() const { return safe_; }
  Rect safe_rect() const;
  // Reference pixel -> screen pixel: the 1280x720 reference canvas fits inside the safe area of
  // every screen shape.
  float ui_scale() const;
  std::vector<UiElement> ui_elements() const;  // draw order, active elements only
  // Touch routing: fingers, keys, the back key and presses by name (platform/ui_router.h).
  UiRouter& ui() { return *ui_; }
  const UiRouter& ui() const { return *ui_; }

  // Log and trace, "[T] TEXT" on standard error. Thread-safe. The engine keeps only the most
  // recent lines (EngineConfig::log_keep); whoever needs every line adds a sink, which is called
  // for each line in order, under the log's lock (a sink must not log).
  void log(const std::string& text);
  void trace(const std::string& text);
  bool tracing() const { return cfg_.trace; }
  std::vector<LogLine> recent_log() const;
  void add_log_sink(std::function<void(const LogLine&)> sink);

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

 private:
  // The engine's own parts tell it what changed; nothing else calls these.
  friend class GameObject;  // ids, activation, new components
  friend class Component;   // pending starts, sequences
  friend class Camera;      // the draw lists follow what is enabled
  friend class Canvas;
  friend class MeshRenderer;
  friend class Light;
  friend struct GameWait;  // a sequence's waits
  friend struct UnscaledWait;
  void on_object_activation_changed(GameObject& obj, bool now_active);
  void register_component(Component& c);
  void queue_start(Component& c);
  void schedule(Sequence::Handle h, double wake, bool unscaled) {
    sequences_.schedule(h, wake, unscaled);
  }
  void start_sequence(Component& owner, Sequence s);
  void camera_enabled(Camera& c, bool on);
  void canvas_enabled(Canvas& c, bool on);
  void renderer_enabled(MeshRenderer& r, bool on);
  void light_enabled(Light& l, bool on);
  std::uint64_t next_id() { return ++id_counter_; }

  void carry_out_load();
  void wake_scene_objects();
  void activate_component(Component& c);
  void deactivate_component(Component& c);
  void destroy_now(GameObject& obj);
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
  Insets safe_;

  std::vector<GameObject*> objects_;  // every live object, creation order
  std::vector<std::unique_ptr<GameObject>> owned_;
  std::vector<Component*> components_;  // every component, creation order (nullptr = removed)
  std::vector<Component*> fixed_list_, update_list_, late_list_;  // those with work in each phase
  std::vector<Component*> to_start_;
  std::vector<GameObject*> to_destroy_;
  std::vector<Camera*> camera_order_;
  std::vector<Canvas*> canvases_;  // enabled canvases, enable order
  std::vector<MeshRenderer*> renderers_;
  std::vector<Light*> lights_;
  bool building_ = false;
  std::uint64_t id_counter_ = 0;

  Scheduler sequences_;

  std::function<std::unique_ptr<PhysicsWorld>(Engine&)> physics_factory_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::vector<ContactEvent> contacts_;

  std::vector<std::function<void(double)>> frame_hooks_;
  std::function<void()> render_cb_;

  mutable std::mutex post_mu_;
  std::vector<std::function<void()>> posted_;
  std::unique_ptr<UiRouter> ui_;

  mutable std::mutex log_mu_;
  std::deque<LogLine> log_;
  std::vector<std::function<void(const LogLine&)>> log_sinks_;
  std::unordered_map<std::type_index, void*> services_;
  std::atomic<double> clock_{0.0};
};

// Opens (or makes) the SQLite store DIR/prefs.db and holds it locked (DIR/prefs.db.lock) until the
// store goes: one copy of the game per store. Only a file that is not a database, fails its
// integrity check or holds another layout is moved aside (one message on `report`) and replaced
// by a fresh store. Any other failure (locked by another copy, no space, no permission, a file
// that cannot take a write) leaves the file untouched and throws std::runtime_error with one
// clear line: the game must not play on a store it cannot save to.
// A row whose value is not a 32-bit integer is damaged: it is reported and reads 0.
std::unique_ptr<Store> open_sqlite_store(const std::string& dir,
                                         const std::function<void(const std::string&)>& report);
// A store that lives in memory only (tests that do not care about persistence).
std::unique_ptr<Store> make_memory_store();
// The user's data folder for the game: $XDG_DATA_HOME/busgame or ~/.local/share/busgame.
std::string default_data_dir();

// Where the game's assets are: `override` when given (a flag or BUSGAME_ASSETS); else, from the
// folder of the running program, an installed copy's ../share/busgame/assets, then an `assets`
// folder beside it or up to three folders above (the build tree links the source tree's one
// there). Empty when none holds settings.json.
std::string find_assets_dir(const std::string& program_dir, const char* override);
// The folder of the running program ("" where the system does not say).
std::string program_dir();
// At most max_bytes of a regular file, or nullopt with why in *error (missing, unreadable, not a
// regular file: a link to a device or a FIFO is refused without waiting on it).
std::optional<std::string> read_plain_file(const std::string& path,
                                           std::size_t max_bytes = Assets::kWhole,
                                           std::string* error = nullptr);

}  // namespace eng
