// A plugin: a named group of commands the page reaches as
// "plugin:<name>|<command>", with hooks into the application's life.
#pragma once

#include <string_view>

#include "host/invoke.h"
#include "support/expected.h"

namespace tavlora::host {

class App;
class Window;

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view name() const = 0;
  // When the application is built, or at once when registered with a running one.
  virtual Result<void> initialize(App&) { return {}; }
  virtual void on_window_created(App&, Window&) {}
  // The page in this web view is gone: it navigated away or its window
  // closed. What the plugin keeps for that page can go.
  virtual void on_page_gone(App&, std::string_view webview_label) { (void)webview_label; }
  // When the event loop has ended, before the process does; windows that
  // were not closed still exist.
  virtual void on_exit(App&) {}
  // False when the plugin has no such command; the call is then untouched.
  virtual bool handle(App&, std::string_view command, Invoke& call) {
    (void)command;
    (void)call;
    return false;
  }
};

}  // namespace tavlora::host
