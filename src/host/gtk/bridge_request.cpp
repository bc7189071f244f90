#include "host/gtk/bridge_request.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <libsoup/soup.h>

#include "host/bridge/bridge_script.h"
#include "host/bridge/bridge_wire.h"
#include "host/bridge/invoke_key.h"
#include "host/gtk/app_impl.h"
#include "host/gtk/call_body.h"
#include "host/gtk/main_thread.h"
#include "host/gtk/request_answers.h"
#include "host/gtk/response_stream.h"
#include "host/gtk/run_call.h"
#include "host/gtk/scheme_response.h"
#include "host/gtk/window_impl.h"
#include "support/caught_failure.h"

namespace tavlora::host::detail {
namespace {

// Bodies up to this size are read and parsed where they arrive, which costs
// microseconds; larger ones on a worker, so that no page can hold the
// window with what it sends.
constexpr std::size_t inline_body_limit = 16 * 1024;

std::optional<std::string_view> header(SoupMessageHeaders* headers, const char* name) {
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  if (!value) return std::nullopt;
  return std::string_view(value);
}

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
  gtk::GObjectPtr<GInputStream> body_stream;  // the engine's: let go on the main thread
  std::string body;
  std::optional<std::string> unread;  // why the body could not be had whole
  std::vector<Result<InvokePayload>> payloads;

  // Reads what of the body is there at once; true when that is all of it.
  bool read_small_body(WebKitURISchemeRequest* request, SoupMessageHeaders* headers) {
    body_stream = gtk::adopt(webkit_uri_scheme_request_get_http_body(request));
    bytes = header(headers, "Content-Type") == "application/octet-stream";
    return !body_stream || read_body_up_to(inline_body_limit);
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
    auto read = read_call_body(body_stream.get(), body, stop_after);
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
  app.pool.post([app = app.self, admitted = std::make_shared<AdmittedCalls>(std::move(admitted))] {
    admitted->read_rest();
    admitted->parse();
    gtk::run_on_main([app, admitted] {
      admitted->body_stream.reset();
      if (auto running = app.lock()) admitted->run(*running);
    });
  });
}

void drop(WebKitURISchemeRequest* request, const std::string& allow_origin) {
  finish_request(request, bridge_status_dropped, {}, "text/plain", allow_origin);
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
void answer_held(AppImpl& app, WebKitURISchemeRequest* request, std::string_view ticket,
                 const std::string& allow_origin) {
  auto held = app.held_answers.take(
      ticket, webview_label_of(webkit_uri_scheme_request_get_web_view(request)));
  if (!held) held = HeldAnswer{false, nlohmann::json(held_answer_gone_text).dump()};
  gtk::ResponseStream body;
  const std::size_t length = append_answer_line(body, 0, held->ok, std::move(held->json));
  body.finish();
  respond(request, bridge_status_answers, body.get(), static_cast<gint64>(length),
          "application/octet-stream", allow_origin);
}

}  // namespace

void answer_bridge_request(AppImpl& app, WebKitURISchemeRequest* request,
                           std::string_view target) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const auto origin_header = header(headers, "Origin");
  const std::string allow_origin(origin_header.value_or(""));
  if (std::string_view(webkit_uri_scheme_request_get_http_method(request)) == "OPTIONS") {
    finish_request(request, 204, {}, "text/plain", allow_origin);
    return;
  }
  const auto key = header(headers, std::string(invoke_key_header).c_str());
  if (!key || !invoke_key_matches(app.invoke_key, *key)) {
    std::fputs("tavlora: dropped a bridge call that carried a wrong invoke key\n", stderr);
    return drop(request, allow_origin);
  }
  if (target.starts_with(bridge_answer))
    return answer_held(app, request, target.substr(bridge_answer.size()), allow_origin);
  if (!target.starts_with(bridge_call)) return drop(request, allow_origin);

  std::vector<std::string> keys = decode_call_keys(target.substr(bridge_call.size()));
  const std::string label = webview_label_of(webkit_uri_scheme_request_get_web_view(request));
  gtk::ResponseStream stream;
  GInputStream* answer_body = stream.get();  // the answers own it
  // A lone call's answer is its whole response: it is never held apart.
  auto answers = std::make_shared<RequestAnswers>(
      std::move(stream), keys.size(),
      keys.size() > 1 ? hold_for(app, label) : RequestAnswers::HoldApart());
  AdmittedCalls admitted =
      check_calls(app, std::move(keys), label,
                  origin_of_request(origin_header, header(headers, "Referer")), answers);
  const bool body_read = admitted.entries.empty() || admitted.read_small_body(request, headers);
  if (body_read && !admitted.entries.empty()) {
    admitted.parse();
    admitted.run(app);
  }
  // What is answered by now goes out with the head of the response.
  respond(request, bridge_status_answers, answer_body, -1, "application/octet-stream",
          allow_origin);
  answers.reset();
  if (!body_read) read_rest_then_run(app, std::move(admitted));
}

}  // namespace tavlora::host::detail
