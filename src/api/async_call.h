// The coroutine pieces an api_request call runs on: a task nobody waits for,
// and awaitables that continue the call on a worker of the host's pool, so
// no thread waits while a request is in flight or the cookie file is
// written.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "api/cookie_saver.h"
#include "net/http_client.h"
#include "support/executor.h"

namespace tavlora::api {

// Starts at once and frees itself at the end. The body must catch what it
// can throw: nobody is left to hand an exception to.
struct DetachedTask {
  struct promise_type {
    DetachedTask get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
};

// Work that resumes a suspended call. An executor that has stopped drops
// its work unrun; the call's frame then goes with it, and with the frame
// what the call holds (the state, its `done`), so the call ends unanswered
// instead of waiting forever.
inline std::function<void()> resume_later(std::coroutine_handle<> call) {
  struct Frame {
    explicit Frame(std::coroutine_handle<> suspended) : call(suspended) {}
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame() {
      if (call) call.destroy();
    }
    std::coroutine_handle<> call;
  };
  return [frame = std::make_shared<Frame>(call)] { std::exchange(frame->call, {}).resume(); };
}

// Sends a request and continues on a worker of `executor` once the client
// has the whole answer, or just its head (or its error). `on_arrival`, when
// given, sees the outcome first, on the network thread: for work that is tiny,
// writes nothing (it may look at a file's metadata) and throws nothing. When
// it gives a delivery, what is left of the call is queued to wait for a
// worker that is free anyway, and then the delivery runs: once the call's
// answer is out, nothing of the call runs on the network thread any more.
class SendRequest {
 public:
  using Outcome = Expected<net::HttpResponse, net::HttpError>;
  using Delivery = std::function<void()>;  // must throw nothing
  using OnArrival = std::function<Delivery(const Outcome&)>;

  SendRequest(net::HttpClient& client, net::HttpRequest request, Executor& executor,
              net::Receive receive = net::Receive::whole_answer, OnArrival on_arrival = {})
      : client_(client),
        request_(std::move(request)),
        executor_(executor),
        receive_(receive),
        on_arrival_(std::move(on_arrival)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> call) {
    // The completion may run before send() returns: nothing of this frame is
    // touched after the send.
    client_.send(
        std::move(request_),
        [this, call](Outcome outcome) {
          outcome_.emplace(std::move(outcome));
          Delivery deliver = on_arrival_ ? on_arrival_(*outcome_) : Delivery{};
          if (!deliver) return executor_.post(resume_later(call));
          // From here on the frame may be gone.
          executor_.defer(resume_later(call));
          deliver();
        },
        receive_);
  }
  Outcome await_resume() { return std::move(*outcome_); }

 private:
  net::HttpClient& client_;
  net::HttpRequest request_;
  Executor& executor_;
  net::Receive receive_;
  OnArrival on_arrival_;
  std::optional<Outcome> outcome_;
};

// Waits for a rewrite of the cookie file that covers the jar as it stands,
// and continues on a worker of `executor` with its outcome.
class SaveCookies {
 public:
  SaveCookies(CookieSaver& saver, Executor& executor) : saver_(saver), executor_(executor) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> call) {
    // As with SendRequest: the call may go on elsewhere before save() returns.
    saver_.save([this, call](Result<void> outcome) {
      outcome_.emplace(std::move(outcome));
      executor_.post(resume_later(call));
    });
  }
  Result<void> await_resume() { return std::move(*outcome_); }

 private:
  CookieSaver& saver_;
  Executor& executor_;
  std::optional<Result<void>> outcome_;
};

}  // namespace tavlora::api
