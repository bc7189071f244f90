// The answers of one bridge request's calls, written to its response as
// lines, each as soon as it comes; the response ends when every call has
// settled. An answer too large to go among others is held apart, and its
// line carries the ticket to fetch it by (bridge_wire.h). Main thread only,
// but for the resolvers it hands out.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/bridge/held_answers.h"
#include "host/core/main_thread.h"
#include "host/core/scheme_request.h"
#include "host/invoke.h"

namespace tavlora::host::detail {

class RequestAnswers {
 public:
  // Holds an answer for the request's page and gives its ticket; or none,
  // when the page is gone. Empty for a request whose answers all go in its
  // response.
  using HoldApart = std::function<std::optional<std::string>(HeldAnswer)>;

  RequestAnswers(std::unique_ptr<ResponseBody> body, std::size_t calls, HoldApart hold_apart,
                 std::shared_ptr<MainThread> main_thread)
      : body_(std::move(body)),
        unsettled_(calls),
        hold_apart_(std::move(hold_apart)),
        main_thread_(std::move(main_thread)) {}

  ResponseBody& body() { return *body_; }
  MainThread& main_thread() { return *main_thread_; }
  void add(std::size_t index, bool ok, std::string json);
  // A call whose resolver went without an answer: the page is told so.
  void drop(std::size_t index);

 private:
  void settle_one() {
    if (--unsettled_ == 0) body_->finish();
  }

  std::unique_ptr<ResponseBody> body_;
  std::size_t unsettled_;
  std::size_t carried_ = 0;  // bytes of the answers written
  HoldApart hold_apart_;
  std::shared_ptr<MainThread> main_thread_;
};

// Writes the line that answers call `index` (bridge_wire.h); returns its
// length.
std::size_t append_answer_line(ResponseBody& body, std::size_t index, bool ok, std::string json);

// The resolver of call `index`, to be answered from any thread.
Resolver resolver_for(std::shared_ptr<RequestAnswers> answers, std::size_t index);

}  // namespace tavlora::host::detail
