/*
 * Runs the host's core without a display. Work posted from any thread waits in a locked queue,
 * which run_until drains on the test's thread as the main loop; run_loop drains it until quit_loop
 * is called while it runs. open stores the core's scheme handler and page script, and send hands
 * each request straight to that handler, so open must come first. Each response is one shared
 * record that the request's head and its body both write to, so parts that come after send returns
 * still reach the test.
 */
#include "stand_in_backend.h"

#include <chrono>
#include <cstring>

#include "support/caught_failure.h"

namespace tavlora::host::testing {
namespace {

class StringBody final : public RequestBody {
 public:
  explicit StringBody(std::string bytes) : bytes_(std::move(bytes)) {}
  // Copies out up to size bytes from where the last read stopped and returns 0 once all is read:
  // 10 bytes read 4 at a time give 4, 4, 2, 0.
  Result<std::size_t> read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size() - at_);
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

class RecordedBody final : public ResponseBody {
 public:
  explicit RecordedBody(std::shared_ptr<Response> response) : response_(std::move(response)) {}
  void append(std::string part) override { response_->body += part; }
  void finish() override { response_->finished = true; }
  bool read_on() const override { return true; }

 private:
  std::shared_ptr<Response> response_;
};

class StandInRequest final : public SchemeRequest {
 public:
  // The request is kept by reference and lives only during send, while the response is shared, so
  // bodies made from it outlive this object.
  StandInRequest(const Request& sent, std::shared_ptr<Response> response)
      : sent_(sent), response_(std::move(response)) {}

  std::string_view method() const override { return sent_.method; }
  std::string_view uri() const override { return sent_.uri; }
  std::string_view path() const override {
    std::string_view path = uri();
    path.remove_prefix(std::min(path.size(), path.find("//") + 2));
    path.remove_prefix(std::min(path.size(), path.find('/')));
    return path.substr(0, path.find_first_of("?#"));
  }
  std::optional<std::string_view> header(std::string_view name) const override {
    const auto found = sent_.headers.find(std::string(name));
    if (found == sent_.headers.end()) return std::nullopt;
    return std::string_view(found->second);
  }
  std::string_view webview_label() const override { return sent_.label; }
  // Each take gives a fresh reader over a copy; a request without a body, as fetch() makes, gives
  // none.
  std::unique_ptr<RequestBody> take_body() override {
    if (!sent_.body) return nullptr;
    return std::make_unique<StringBody>(*sent_.body);
  }
  std::unique_ptr<ResponseBody> make_body() override {
    return std::make_unique<RecordedBody>(response_);
  }
  void respond(const ResponseHead& head, ResponseBody&,
               std::optional<std::size_t> length) override {
    response_->status = head.status;
    response_->headers = head.headers;
    // Content-Type goes last, after the head's other headers.
    response_->headers.emplace_back("Content-Type", head.content_type);
    response_->length = length;
  }
  void fail_not_found() override { response_->not_found = true; }

 private:
  const Request& sent_;
  std::shared_ptr<Response> response_;
};

// Records its scripts; destroyed, it tells the app as a real one does.
class StandInWindow final : public NativeWindow {
 public:
  explicit StandInWindow(std::shared_ptr<StandInBackend::Window> record)
      : record_(std::move(record)) {}

  void evaluate_script(const std::string& script) override { record_->scripts.push_back(script); }
  void act(WindowAction action) override {
    // Only the first destroy counts; the app is told at once, and nothing is told when its events
    // are gone.
    if (action != WindowAction::destroy || destroyed_) return;
    destroyed_ = true;
    if (auto events = record_->events.lock()) events->destroyed();
  }
  WindowFacts facts() const override { return {}; }
  void set_decorated(bool) override {}
  void move_to(int, int) override {}
  void resize(int, int) override {}
  Result<void> set_icon(std::span<const std::uint8_t>) override { return {}; }
  Result<void> set_icon(const RgbaImage&) override { return {}; }
  void watch_geometry() override {}

 private:
  std::shared_ptr<StandInBackend::Window> record_;
  bool destroyed_ = false;
};

class Alone final : public InstanceClaim {
 public:
  // Every claim finds the process alone, so nothing is ever handed over.
  Outcome claim(std::string_view, SecondStart) override { return Outcome::alone; }
  void hand_over(std::vector<std::string>) override {}
};

}  // namespace

std::unique_ptr<InstanceClaim> StandInBackend::make_instance_claim_impl() {
  return std::make_unique<Alone>();
}

std::shared_ptr<const Response> StandInBackend::send(const Request& request) {
  auto response = std::make_shared<Response>();
  StandInRequest handed(request, response);
  requests_(handed);
  return response;
}

bool StandInBackend::run_until(const std::function<bool()>& done) {
  // The deadline bounds the whole call, not each job, and done is checked before each job, so a
  // condition that already holds returns at once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    std::function<void()> work;
    {
      std::unique_lock lock(lock_);
      // Gives up only when the queue is still empty at the deadline.
      if (!queued_.wait_until(lock, deadline, [&] { return !queue_.empty(); })) return false;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    // The job runs outside the lock, so it can post more; a throw is logged and the loop goes on.
    try {
      work();
    } catch (...) {
      log_caught_failure("work queued to the main loop");
    }
  }
  return true;
}

Result<void> StandInBackend::open(SchemeHandler requests, std::string script) {
  requests_ = std::move(requests);
  page_script = std::move(script);
  return {};
}

void StandInBackend::post(std::function<void()> work) {
  {
    std::lock_guard lock(lock_);
    queue_.push_back(std::move(work));
  }
  // Waking after the lock is released lets the loop take the job at once.
  queued_.notify_one();
}

void StandInBackend::run_loop(std::function<void()> on_ready) {
  running_ = true;
  // quit_ starts false on each run, and on_ready runs before any queued job.
  quit_ = false;
  on_ready();
  run_until([this] { return quit_; });
  running_ = false;
}

void StandInBackend::quit_loop() {
  // With no loop running, the request is ignored.
  if (running_) quit_ = true;
}

std::unique_ptr<NativeWindow> StandInBackend::create_window(const WindowConfig& config,
                                                            const std::string&, const Menu*,
                                                            std::weak_ptr<WindowEvents> events) {
  auto record = std::make_shared<Window>();
  record->events = std::move(events);
  // The record is shared by the map and the window; a second window with the same label takes the
  // map's entry.
  windows[config.label] = record;
  return std::make_unique<StandInWindow>(record);
}

}  // namespace tavlora::host::testing
