// C++ function objects as GLib callbacks. GLib holds the object as the
// callback's data and frees it itself: with the signal connection, with the
// idle source, or after the one call of an asynchronous operation. No data
// is freed by hand, and none outlives what calls it. Nothing is thrown back
// into GLib: what a callback throws is logged to standard error, and a
// signal handler that failed returns the type's zero.
#pragma once

#include <type_traits>
#include <utility>

#include <gio/gio.h>

#include "support/caught_failure.h"

namespace tavlora::host::gtk {

// The owned function object and the destroy notifies GLib calls for it.
template <class F>
struct OwnedCallback {
  static gpointer make(F f) { return new F(std::move(f)); }
  static F& of(gpointer data) { return *static_cast<F*>(data); }
  static void destroy(gpointer data) { delete static_cast<F*>(data); }
  static void destroy_closure(gpointer data, GClosure*) { destroy(data); }
};

template <class Signature>
struct SignalTrampoline;

template <class R, class... Args>
struct SignalTrampoline<R(Args...)> {
  template <class F>
  static R call(Args... args, gpointer data) {
    try {
      return OwnedCallback<F>::of(data)(args...);
    } catch (...) {
      log_caught_failure("a signal handler");
      if constexpr (!std::is_void_v<R>) return R{};
    }
  }
};

// Connects `handler` to `signal` of `instance`. `Signature` is the
// signal's handler type without its user data, as
// gboolean(GtkWidget*, GdkEvent*) for "focus-in-event".
template <class Signature, class F>
gulong connect_signal(gpointer instance, const char* signal, F handler,
                      GConnectFlags flags = GConnectFlags{}) {
  return g_signal_connect_data(
      instance, signal,
      reinterpret_cast<GCallback>(&SignalTrampoline<Signature>::template call<F>),
      OwnedCallback<F>::make(std::move(handler)), &OwnedCallback<F>::destroy_closure, flags);
}

// Runs `work` once from the main loop; dropped unrun when the loop ends
// before it.
template <class F>
void queue_idle(F work, int priority = G_PRIORITY_DEFAULT) {
  g_idle_add_full(
      priority,
      [](gpointer data) -> gboolean {
        try {
          OwnedCallback<F>::of(data)();
        } catch (...) {
          log_caught_failure("work queued to the main loop");
        }
        return G_SOURCE_REMOVE;
      },
      OwnedCallback<F>::make(std::move(work)), &OwnedCallback<F>::destroy);
}

// The callback and data of an asynchronous GIO call, which calls back
// exactly once: `done(source, result)` runs, then is freed.
struct AsyncReady {
  GAsyncReadyCallback callback;
  gpointer data;
};

template <class F>
AsyncReady when_ready(F done) {
  return {[](GObject* source, GAsyncResult* result, gpointer data) {
            try {
              OwnedCallback<F>::of(data)(source, result);
            } catch (...) {
              log_caught_failure("the end of an asynchronous operation");
            }
            OwnedCallback<F>::destroy(data);
          },
          OwnedCallback<F>::make(std::move(done))};
}

}  // namespace tavlora::host::gtk
