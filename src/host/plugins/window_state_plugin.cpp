/*
 * Restores each window's saved flags, place and size when it is created, follows them while it
 * lives, and writes them to the state file. One Tracker, held through a shared_ptr by the plugin
 * and by every handler it registers on a window, keeps the file path, the loaded states and one
 * NormalGeometry per window of this run. on_window_created reads the states that initialize
 * loaded. Each save writes every state, including those of windows the file knows but this run
 * never created.
 */
#include "host/plugins/window_state_plugin.h"

#include <filesystem>

#include "host/app.h"
#include "host/log.h"
#include "host/plugins/normal_geometry.h"
#include "host/plugins/window_state_file.h"
#include "host/plugins/window_state_restore.h"
#include "os/user_folders.h"
#include "support/whole_file.h"

namespace tavlora::host {
namespace {

// The flags as the window has them now and the normal place and size as
// followed; visibility is show's and hide's.
void capture(const Window& window, const NormalGeometry& normal, WindowState& state) {
  // Place and size come from normal, not from window.place_and_size(), so a window captured while
  // maximized or fullscreen keeps the rectangle that NormalGeometry follows.
  state.maximized = window.is_maximized();
  state.fullscreen = window.is_fullscreen();
  state.decorated = window.is_decorated();
  const ScreenRect& rect = normal.rect();
  state.x = rect.x;
  state.y = rect.y;
  state.width = rect.width;
  state.height = rect.height;
}

void apply(Window& window, const RestorePlan& plan) {
  if (plan.decorated) window.set_decorated(*plan.decorated);
  if (plan.position) window.move_to(plan.position->x, plan.position->y);
  if (plan.size) window.resize(plan.size->width, plan.size->height);
  if (plan.maximize) window.maximize();
  // An unset or false fullscreen step does nothing, so a window is never taken out of fullscreen
  // here.
  if (plan.fullscreen.value_or(false)) window.fullscreen();
  if (plan.show_and_focus) {
    window.show();
    window.set_focus();
  }
}

// The states of this run and of windows the file knows but this run has
// not created; one per plugin, shared with the windows' handlers.
struct Tracker {
  std::filesystem::path file;
  StateFlags flags = all_state_flags;
  WindowStates states;
  std::map<std::string, NormalGeometry, std::less<>> normal;  // one per window of this run

  void save() const {
    if (auto saved = save_window_states(file, states); !saved)
      log(LogLevel::warn, "window_state", "window state not saved: " + saved.error());
  }

  void follow(const std::string& label, Window& window, const GeometryEvent& event) {
    const auto state = states.find(label);
    const auto geometry = normal.find(label);
    // Events for a label without a state or a geometry entry are dropped; on_window_created
    // inserts both before it registers this handler.
    if (state == states.end() || geometry == normal.end()) return;
    const auto now = NormalGeometry::Clock::now();
    switch (event.change) {
      case GeometryEvent::Change::configured:
        // Passes the time and whether the window is now neither maximized nor fullscreen along
        // with its current rectangle.
        geometry->second.on_configure(window.place_and_size(),
                                      !window.is_maximized() && !window.is_fullscreen(), now);
        capture(window, geometry->second, state->second);
        break;
      case GeometryEvent::Change::state_changed:
        if (event.normal_now) geometry->second.on_state(*event.normal_now, now);
        capture(window, geometry->second, state->second);
        break;
      case GeometryEvent::Change::shown:
        state->second.visible = true;
        break;
      case GeometryEvent::Change::hidden:
        // Visibility is read back from the window rather than set to false.
        state->second.visible = window.is_visible();
        break;
    }
  }
};

class WindowStatePlugin final : public Plugin {
 public:
  // Handlers hold their own copies of this pointer, so the Tracker lives as long as the plugin or
  // any registered handler.
  explicit WindowStatePlugin(StateFlags flags) : tracker_(std::make_shared<Tracker>()) {
    tracker_->flags = flags;
  }

  std::string_view name() const override { return "window-state"; }

  Result<void> initialize(App& app) override {
    tracker_->file =
        window_state_path(os::user_folders().config, app.context().config.identifier);
    tracker_->states = load_window_states(tracker_->file);
    // What saves ended by a crash or a kill left before their rename.
    remove_stale_temporaries(tracker_->file);
    return {};
  }

  void on_window_created(App& app, Window& window) override {
    if (!window.exists()) return;
    const std::string& label = window.label();

    // The saved state is copied before operator[] below, which inserts a default state for a label
    // the file does not know.
    std::optional<WindowState> saved;
    if (auto found = tracker_->states.find(label); found != tracker_->states.end())
      saved = found->second;
    const RestorePlan plan = plan_restore(saved, tracker_->flags, app.desktop().monitor_areas());
    // After this line every window of this run has an entry, so follow and on_exit find one.
    WindowState& state = tracker_->states[label];
    // The normal place and size it starts from: the saved ones, or its own.
    ScreenRect start{state.x, state.y, state.width, state.height};
    // record_current is set only when nothing usable was saved, so the window's own rectangle is
    // the start.
    if (plan.record_current) start = window.place_and_size();
    const NormalGeometry& normal =
        tracker_->normal.insert_or_assign(label, NormalGeometry(start)).first->second;
    if (plan.record_current) {
      // The default state is replaced by the window's current flags, rectangle and visibility.
      state = WindowState{};
      capture(window, normal, state);
      state.visible = window.is_visible();
    }
    // Registered before apply, so the moves, resizes and state changes that apply makes reach
    // follow.
    window.on_geometry_change([tracker = tracker_, label](Window& changed, const GeometryEvent& event) {
      tracker->follow(label, changed, event);
    });
    apply(window, plan);

    window.on_window_event([tracker = tracker_](Window&, WindowEvent event) {
      // Each destroyed window writes the whole file, not only its own entry.
      if (event == WindowEvent::destroyed) tracker->save();
    });
  }

  void on_exit(App& app) override {
    // Only windows of this run are refreshed; states loaded for other labels are written back as
    // they were.
    for (const auto& [label, normal] : tracker_->normal) {
      auto window = app.window(label);
      // A window already destroyed keeps what follow last captured for it.
      if (!window || !window->exists()) continue;
      WindowState& state = tracker_->states[label];
      capture(*window, normal, state);
      state.visible = window->is_visible();
    }
    tracker_->save();
  }

 private:
  std::shared_ptr<Tracker> tracker_;
};

}  // namespace

std::unique_ptr<Plugin> window_state_plugin(StateFlags flags) {
  return std::make_unique<WindowStatePlugin>(flags);
}

}  // namespace tavlora::host
