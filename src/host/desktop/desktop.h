// The desktop's services as the plugins use them: dialogs, notifications,
// opening URLs and paths, the monitors, and meeting a second start. The
// backend provides them (App::desktop). Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/desktop/dialogs.h"
#include "host/desktop/notification.h"
#include "host/desktop/single_instance.h"
#include "host/screen.h"
#include "host/window.h"
#include "support/expected.h"

namespace tavlora::host {

class NativeWindow;

class Desktop {
 public:
  using PathsChosen = std::function<void(std::vector<std::string> paths)>;
  using Accepted = std::function<void(bool accepted)>;
  using Opened = std::function<void(Result<void>)>;

  virtual ~Desktop() = default;

  // Each dialog shows and returns at once, modal to `parent` while it is
  // open; its answer comes when the user closes it. `done` gets the paths
  // the user picked, none when they cancelled.
  void show_file_dialog(const std::optional<Window>& parent, const FileDialog& dialog,
                        PathsChosen done) {
    show_file_dialog_impl(native_of(parent), dialog, std::move(done));
  }
  // `done` gets true when the user chose OK or Yes, false otherwise.
  void show_message_dialog(const std::optional<Window>& parent, const MessageDialog& dialog,
                           Accepted done) {
    show_message_dialog_impl(native_of(parent), dialog, std::move(done));
  }
  // Returns at once; the desktop shows it when it gets it.
  void show_notification(Notification notification) {
    show_notification_impl(std::move(notification));
  }
  // With the application the desktop has for it. A text with a URI scheme
  // is a URI; anything else a path. Returns at once; `done` gets the
  // desktop's answer on the main thread.
  void open_uri(const std::string& target, Opened done) { open_uri_impl(target, std::move(done)); }
  // The area of each monitor now connected; none without a display.
  std::vector<ScreenRect> monitor_areas() const { return monitor_areas_impl(); }
  // A claim on an identifier against the other processes of the desktop
  // session.
  std::unique_ptr<InstanceClaim> make_instance_claim() { return make_instance_claim_impl(); }

 private:
  static NativeWindow* native_of(const std::optional<Window>& window) {
    return window && window->exists() ? &window->native() : nullptr;
  }

  virtual void show_file_dialog_impl(NativeWindow* parent, const FileDialog& dialog,
                                     PathsChosen done) = 0;
  virtual void show_message_dialog_impl(NativeWindow* parent, const MessageDialog& dialog,
                                        Accepted done) = 0;
  virtual void show_notification_impl(Notification notification) = 0;
  virtual void open_uri_impl(const std::string& target, Opened done) = 0;
  virtual std::vector<ScreenRect> monitor_areas_impl() const = 0;
  virtual std::unique_ptr<InstanceClaim> make_instance_claim_impl() = 0;
};

}  // namespace tavlora::host
