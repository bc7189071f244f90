// A backend without a display, for running the host's core: a queue on the
// test's thread as the main loop, windows that record the scripts they are
// given, and requests of the app's scheme made as a page makes them, with
// their responses recorded. It stands in for the desktop, which is not
// there; nothing of the core is replaced.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/core/backend.h"

namespace tavlora::host::testing {

// What a page got for one request.
struct Response {
  std::optional<int> status;  // once the head went out
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::size_t> length;
  std::string body;
  bool finished = false;
  bool not_found = false;
};

// A request as the page in web view `label` sends it.
struct Request {
  std::string method = "POST";
  std::string uri;
  std::string label = "main";
  std::map<std::string, std::string> headers;
  std::optional<std::string> body;
};

class StandInBackend final : public Backend {
 public:
  struct Window {
    std::vector<std::string> scripts;  // in the order they were run
    std::weak_ptr<WindowEvents> events;
  };

  // What the backend saw of the app; the test's thread only.
  std::string page_script;
  std::map<std::string, std::shared_ptr<Window>> windows;

  // Hands `request` to the app, which answers it before this returns; its
  // body may go on growing as the loop runs.
  std::shared_ptr<const Response> send(const Request& request);
  // Runs queued work until `done` holds; false when it does not within a
  // generous while.
  bool run_until(const std::function<bool()>& done);

  Result<void> open(SchemeHandler requests, std::string script) override;
  void post(std::function<void()> work) override;
  void run_loop(std::function<void()> on_ready) override;
  void quit_loop() override;
  std::unique_ptr<NativeWindow> create_window(const WindowConfig& config, const std::string& url,
                                              const Menu* menu,
                                              std::weak_ptr<WindowEvents> events) override;

 private:
  // No desktop: dialogs are cancelled, nothing is shown or opened, and
  // the process runs alone.
  void show_file_dialog_impl(NativeWindow*, const FileDialog&, PathsChosen done) override {
    done({});
  }
  void show_message_dialog_impl(NativeWindow*, const MessageDialog&, Accepted done) override {
    done(false);
  }
  void show_notification_impl(Notification) override {}
  void open_uri_impl(const std::string&, Opened done) override {
    done(unexpected(std::string("no desktop")));
  }
  std::vector<ScreenRect> monitor_areas_impl() const override { return {}; }
  std::unique_ptr<InstanceClaim> make_instance_claim_impl() override;

  SchemeHandler requests_;
  std::mutex lock_;
  std::condition_variable queued_;
  std::deque<std::function<void()>> queue_;
  bool running_ = false;
  bool quit_ = false;
};

}  // namespace tavlora::host::testing
