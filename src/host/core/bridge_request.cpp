#include "host/core/bridge_request.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/bridge/bridge_script.h"
#include "host/bridge/bridge_wire.h"
#include "host/bridge/invoke_key.h"
#include "host/core/app_impl.h"
#include "host/core/call_body.h"
#include "host/core/request_answers.h"
#include "host/core/run_call.h"
#include "support/caught_failure.h"

namespace tavlora::host::detail {
namespace {

// Bodies up to this size are read and parsed where they arrive, which costs
// microseconds; larger ones on a worker, so that no page can hold the
// window with what it sends.
constexpr std::size_t inline_body_limit = 16 * 1024;

// The calls of a request that passed the check, and their arguments as
// they are read.
struct AdmittedCalls {
  struct Entry {
    std::size_t index;  // among the request's calls
    Invoke call;
  };
  std::vector<Entry> entries;
  std::size_t carried = 0;  // calls the request carries, admitted or not
  bool bytes = false;       // the body is one call's raw bytes
  std::unique_ptr<RequestBody> body_source;  // the engine's: let go on the main thread
  std::string body;
  std::optional<std::string> unread;  // why the body could not be had whole
  std::vector<Result<InvokePayload>> payloads;

  // Reads what of the body is there at once; true when that is all of it.
  bool read_small_body(SchemeRequest& request) {
    body_source = request.take_body();
    bytes = request.header("Content-Type") == "application/octet-stream";
    return !body_source || read_body_up_to(inline_body_limit);
  }
  // The rest, up to the bridge's bound: a body beyond it is not read on.
  void read_rest() {
    if (!read_body_up_to(max_call_body)) unread = call_body_too_large_text();
  }
  void parse() {
    std::vector<std::size_t> indexes;
    for (const auto& entry : entries) indexes.push_back(entry.index);
    try {
      if (!unread) payloads = call_payloads(body, bytes, carried, indexes);
    } catch (...) {
      unread = call_body_unreadable_text(caught_failure_text());
    }
    if (unread) payloads.assign(entries.size(), unexpected(*unread));
    body = {};
  }
  // True at the end of the body, or at a failure that ends the reading.
  bool read_body_up_to(std::size_t stop_after) {
    auto read = read_call_body(*body_source, body, stop_after);
    if (read) return *read;
    unread = std::move(read).error();
    return true;
  }
  // Each call with its own arguments, or the reason it has none. Main thread.
  void run(AppImpl& app) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      Invoke& call = entries[i].call;
      if (!payloads[i]) {
        call.resolver.reject(payloads[i].error());
        continue;
      }
      call.payload = std::move(*payloads[i]);
      run_admitted_call(app, std::move(call));
    }
    entries.clear();
  }
};

// Checks every call of the request before a byte of its body is read, so
// that a refused frame costs the host nothing of what it sends; the
// refused are answered at once.
AdmittedCalls check_calls(AppImpl& app, std::vector<std::string> keys, const std::string& label,
                          const CallOrigin& origin,
                          const std::shared_ptr<RequestAnswers>& answers) {
  AdmittedCalls admitted;
  admitted.carried = keys.size();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    Invoke call;
    call.command = std::move(keys[i]);
    call.window_label = call.webview_label = label;
    call.resolver = resolver_for(answers, i);
    if (auto refusal = refusal_of(app, call, origin)) {
      call.resolver.reject(*refusal);
    } else {
      admitted.entries.push_back({i, std::move(call)});
    }
  }
  return admitted;
}

// The rest of a large body is read, and the arguments parsed, on a worker;
// the calls then run on the main thread.
void read_rest_then_run(AppImpl& app, AdmittedCalls admitted) {
  app.pool.post([app = app.self, main_thread = app.main_thread,
                 admitted = std::make_shared<AdmittedCalls>(std::move(admitted))] {
    admitted->read_rest();
    admitted->parse();
    main_thread->run([app, admitted] {
      admitted->body_source.reset();
      if (auto running = app.lock()) admitted->run(*running);
    });
  });
}

// The head of a bridge response. `allow_origin`, when set, lets a frame of
// that origin read it: a remote frame reads its refusal so, and its calls
// are checked as remote.
ResponseHead bridge_head(int status, const char* content_type, const std::string& allow_origin) {
  ResponseHead made{status, content_type, {}};
  if (!allow_origin.empty()) {
    made.headers = {{"Access-Control-Allow-Origin", allow_origin},
                    {"Access-Control-Allow-Headers", "*"},
                    {"Access-Control-Allow-Methods", "POST"}};
  }
  return made;
}

void drop(SchemeRequest& request, const std::string& allow_origin) {
  respond_whole(request, bridge_head(bridge_status_dropped, "text/plain", allow_origin), {});
}

// Holds a large answer for the page now in web view `label`, while it and
// the app are there.
RequestAnswers::HoldApart hold_for(const AppImpl& app, std::string label) {
  return [app = app.self, page = app.held_answers.page_in(label),
          label = std::move(label)](HeldAnswer answer) -> std::optional<std::string> {
    auto running = app.lock();
    if (!running) return std::nullopt;
    return running->held_answers.hold(label, page, std::move(answer));
  };
}

// A held answer, as the whole response to the page's fetch of its ticket.
void answer_held(AppImpl& app, SchemeRequest& request, std::string_view ticket,
                 const std::string& allow_origin) {
  auto held = app.held_answers.take(ticket, request.webview_label());
  if (!held) held = HeldAnswer{false, nlohmann::json(held_answer_gone_text).dump()};
  const auto body = request.make_body();
  const std::size_t length = append_answer_line(*body, 0, held->ok, std::move(held->json));
  body->finish();
  request.respond(bridge_head(bridge_status_answers, "application/octet-stream", allow_origin), *body,
                  length);
}

}  // namespace

void answer_bridge_request(AppImpl& app, SchemeRequest& request, std::string_view target) {
  const auto origin_header = request.header("Origin");
  const std::string allow_origin(origin_header.value_or(""));
  if (request.method() == "OPTIONS") {
    respond_whole(request, bridge_head(204, "text/plain", allow_origin), {});
    return;
  }
  const auto key = request.header(invoke_key_header);
  if (!key || !invoke_key_matches(app.invoke_key, *key)) {
    std::fputs("tavlora: dropped a bridge call that carried a wrong invoke key\n", stderr);
    return drop(request, allow_origin);
  }
  if (target.starts_with(bridge_answer))
    return answer_held(app, request, target.substr(bridge_answer.size()), allow_origin);
  if (!target.starts_with(bridge_call)) return drop(request, allow_origin);

  std::vector<std::string> keys = decode_call_keys(target.substr(bridge_call.size()));
  const std::string label(request.webview_label());
  auto body = request.make_body();
  ResponseBody& answer_body = *body;  // the answers own it
  // A lone call's answer is its whole response: it is never held apart.
  auto answers = std::make_shared<RequestAnswers>(
      std::move(body), keys.size(),
      keys.size() > 1 ? hold_for(app, label) : RequestAnswers::HoldApart(), app.main_thread);
  AdmittedCalls admitted =
      check_calls(app, std::move(keys), label,
                  origin_of_request(origin_header, request.header("Referer")), answers);
  const bool body_read = admitted.entries.empty() || admitted.read_small_body(request);
  if (body_read && !admitted.entries.empty()) {
    admitted.parse();
    admitted.run(app);
  }
  // What is answered by now goes out with the head of the response.
  request.respond(bridge_head(bridge_status_answers, "application/octet-stream", allow_origin),
                  answer_body, std::nullopt);
  answers.reset();
  if (!body_read) read_rest_then_run(app, std::move(admitted));
}

}  // namespace tavlora::host::detail
