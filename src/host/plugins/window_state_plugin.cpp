#include "host/plugins/window_state_plugin.h"

#include <filesystem>
#include <vector>

#include <gtk/gtk.h>

#include "host/app.h"
#include "host/gtk/window_impl.h"
#include "host/log.h"
#include "host/plugins/normal_geometry.h"
#include "host/plugins/window_state_file.h"
#include "host/plugins/window_state_restore.h"

namespace tavlora::host {
namespace {

// The states of this run and of windows the file knows but this run has
// not created; one per plugin, shared with the windows' signal handlers.
struct Tracker {
  std::filesystem::path file;
  StateFlags flags = all_state_flags;
  WindowStates states;
  std::map<std::string, NormalGeometry, std::less<>> normal;
  std::map<std::string, std::weak_ptr<detail::WindowImpl>, std::less<>> windows;

  void save() const {
    if (auto saved = save_window_states(file, states); !saved)
      log(LogLevel::warn, "window_state", "window state not saved: " + saved.error());
  }
};

std::vector<ScreenRect> current_monitors() {
  std::vector<ScreenRect> monitors;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return monitors;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkRectangle area{};
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
    monitors.push_back({area.x, area.y, area.width, area.height});
  }
  return monitors;
}

bool is_normal(GtkWindow* window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  const GdkWindowState flags = surface ? gdk_window_get_state(surface) : GdkWindowState{};
  return !(flags & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN));
}

ScreenRect place_and_size(GtkWindow* window) {
  ScreenRect rect;
  gtk_window_get_position(window, &rect.x, &rect.y);
  gtk_window_get_size(window, &rect.width, &rect.height);
  return rect;
}

// The flags as the window has them now and the normal place and size as
// followed; visibility is show's and hide's.
void capture(GtkWindow* window, const NormalGeometry& normal, WindowState& state) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  const GdkWindowState flags = surface ? gdk_window_get_state(surface) : GdkWindowState{};
  state.maximized = flags & GDK_WINDOW_STATE_MAXIMIZED;
  state.fullscreen = flags & GDK_WINDOW_STATE_FULLSCREEN;
  state.decorated = gtk_window_get_decorated(window);
  const ScreenRect& rect = normal.rect();
  state.x = rect.x;
  state.y = rect.y;
  state.width = rect.width;
  state.height = rect.height;
}

void apply(GtkWindow* window, Window& handle, const RestorePlan& plan) {
  if (plan.decorated) gtk_window_set_decorated(window, *plan.decorated);
  if (plan.position) {
    gtk_window_set_position(window, GTK_WIN_POS_NONE);
    gtk_window_move(window, plan.position->x, plan.position->y);
  }
  if (plan.size) gtk_window_resize(window, plan.size->width, plan.size->height);
  if (plan.maximize) gtk_window_maximize(window);
  if (plan.fullscreen.value_or(false)) gtk_window_fullscreen(window);
  if (plan.show_and_focus) {
    handle.show();
    handle.set_focus();
  }
}

struct Watch {
  std::shared_ptr<Tracker> tracker;
  std::string label;
  std::weak_ptr<detail::WindowImpl> window;

  WindowState* state() {
    const auto found = tracker->states.find(label);
    return found == tracker->states.end() ? nullptr : &found->second;
  }
  NormalGeometry* normal() {
    const auto found = tracker->normal.find(label);
    return found == tracker->normal.end() ? nullptr : &found->second;
  }
};

// Runs before GTK's own handler, which stops the signal.
gboolean on_configure(GtkWidget* widget, GdkEvent*, gpointer data) {
  auto& watch = *static_cast<Watch*>(data);
  auto* state = watch.state();
  auto* normal = watch.normal();
  if (!state || !normal) return FALSE;
  GtkWindow* window = GTK_WINDOW(widget);
  normal->on_configure(place_and_size(window), is_normal(window), NormalGeometry::Clock::now());
  capture(window, *normal, *state);
  return FALSE;
}

gboolean on_state_change(GtkWidget* widget, GdkEventWindowState* event, gpointer data) {
  auto& watch = *static_cast<Watch*>(data);
  auto* state = watch.state();
  auto* normal = watch.normal();
  if (!state || !normal) return FALSE;
  constexpr auto not_normal = GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN;
  if (event->changed_mask & not_normal)
    normal->on_state(!(event->new_window_state & not_normal), NormalGeometry::Clock::now());
  capture(GTK_WINDOW(widget), *normal, *state);
  return FALSE;
}

void on_show(GtkWidget*, gpointer data) {
  if (auto* state = static_cast<Watch*>(data)->state()) state->visible = true;
}

// A window being destroyed is hidden first; that is not the state it was
// closed in, so a hide counts only once the window is seen to outlive it.
void on_hide(GtkWidget*, gpointer data) {
  const Watch& watch = *static_cast<Watch*>(data);
  g_idle_add_full(
      G_PRIORITY_DEFAULT, +[](gpointer later) -> gboolean {
        auto& watch = *static_cast<Watch*>(later);
        auto window = watch.window.lock();
        if (window && !window->destroyed) {
          if (auto* state = watch.state())
            state->visible = gtk_widget_get_visible(GTK_WIDGET(window->window.get()));
        }
        return G_SOURCE_REMOVE;
      },
      new Watch(watch), +[](gpointer later) { delete static_cast<Watch*>(later); });
}

void free_watch(gpointer data, GClosure*) { delete static_cast<Watch*>(data); }

void watch_window(GtkWindow* window, const Watch& watch) {
  g_signal_connect_data(window, "configure-event", G_CALLBACK(on_configure), new Watch(watch),
                        free_watch, GConnectFlags{});
  g_signal_connect_data(window, "window-state-event", G_CALLBACK(on_state_change),
                        new Watch(watch), free_watch, G_CONNECT_AFTER);
  g_signal_connect_data(window, "show", G_CALLBACK(on_show), new Watch(watch), free_watch,
                        GConnectFlags{});
  g_signal_connect_data(window, "hide", G_CALLBACK(on_hide), new Watch(watch), free_watch,
                        GConnectFlags{});
}

class WindowStatePlugin final : public Plugin {
 public:
  explicit WindowStatePlugin(StateFlags flags) : tracker_(std::make_shared<Tracker>()) {
    tracker_->flags = flags;
  }

  std::string_view name() const override { return "window-state"; }

  Result<void> initialize(App& app) override {
    tracker_->file = window_state_path(g_get_user_config_dir(), app.context().config.identifier);
    tracker_->states = load_window_states(tracker_->file);
    return {};
  }

  void on_window_created(App&, Window& handle) override {
    const auto& impl = detail::WindowAccess::impl(handle);
    GtkWindow* window = impl->window.get();
    if (!window || impl->destroyed) return;
    const std::string& label = handle.label();

    std::optional<WindowState> saved;
    if (auto found = tracker_->states.find(label); found != tracker_->states.end())
      saved = found->second;
    const RestorePlan plan = plan_restore(saved, tracker_->flags, current_monitors());
    WindowState& state = tracker_->states[label];
    // The normal place and size it starts from: the saved ones, or its own.
    ScreenRect start{state.x, state.y, state.width, state.height};
    if (plan.record_current) start = place_and_size(window);
    const NormalGeometry& normal =
        tracker_->normal.insert_or_assign(label, NormalGeometry(start)).first->second;
    if (plan.record_current) {
      state = WindowState{};
      capture(window, normal, state);
      state.visible = gtk_widget_get_visible(GTK_WIDGET(window));
    }
    tracker_->windows[label] = impl;
    watch_window(window, Watch{tracker_, label, impl});
    apply(window, handle, plan);

    handle.on_window_event([tracker = tracker_](Window&, WindowEvent event) {
      if (event == WindowEvent::destroyed) tracker->save();
    });
  }

  void on_exit(App&) override {
    for (const auto& [label, weak] : tracker_->windows) {
      auto window = weak.lock();
      if (!window || window->destroyed) continue;
      WindowState& state = tracker_->states[label];
      capture(window->window.get(), tracker_->normal.at(label), state);
      state.visible = gtk_widget_get_visible(GTK_WIDGET(window->window.get()));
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
