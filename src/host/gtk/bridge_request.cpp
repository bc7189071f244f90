#include "host/gtk/bridge_request.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <libsoup/soup.h>

#include "host/bridge/bridge_script.h"
#include "host/bridge/bridge_wire.h"
#include "host/bridge/invoke_key.h"
#include "host/gtk/app_impl.h"
#include "host/gtk/main_thread.h"
#include "host/gtk/response_stream.h"
#include "host/gtk/run_call.h"
#include "host/gtk/scheme_response.h"
#include "host/gtk/window_impl.h"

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

// The answers of one request's calls, each written to the response as a
// line when it comes; the response ends when every call has settled.
// Main thread only.
class RequestAnswers {
 public:
  RequestAnswers(gtk::ResponseStream stream, std::size_t calls)
      : stream_(std::move(stream)), unsettled_(calls) {}

  void add(std::size_t index, bool ok, std::string json) {
    keep_on_one_line(json);
    stream_.append(answer_line_head(index, ok));
    stream_.append(std::move(json));
    stream_.append("\n");
    settle_one();
  }
  // A call whose resolver went without an answer: the page never gets one.
  void drop() { settle_one(); }

 private:
  void settle_one() {
    if (--unsettled_ == 0) stream_.finish();
  }

  gtk::ResponseStream stream_;
  std::size_t unsettled_;
};

// The one answer of a call, given from any thread.
class AnswerSlot {
 public:
  AnswerSlot(std::shared_ptr<RequestAnswers> answers, std::size_t index)
      : answers_(std::move(answers)), index_(index) {}
  AnswerSlot(const AnswerSlot&) = delete;
  AnswerSlot& operator=(const AnswerSlot&) = delete;
  ~AnswerSlot() {
    if (answers_) gtk::run_on_main([answers = std::move(answers_)] { answers->drop(); });
  }

  void give(bool ok, std::string json) {
    gtk::run_on_main([answers = std::move(answers_), index = index_, ok,
                      json = std::move(json)]() mutable { answers->add(index, ok, std::move(json)); });
  }

 private:
  std::shared_ptr<RequestAnswers> answers_;  // moved to the main thread, which lets it go
  std::size_t index_;
};

Resolver resolver_for(std::shared_ptr<RequestAnswers> answers, std::size_t index) {
  auto slot = std::make_shared<AnswerSlot>(std::move(answers), index);
  return Resolver([slot](bool ok, std::string json) { slot->give(ok, std::move(json)); });
}

struct AdmittedCall {
  std::size_t index;  // among the request's calls
  Invoke call;
};

// Reads until the end, or until `body` holds more than `limit` bytes; true
// at the end. A read error ends the body where it stands.
bool read_into(GInputStream* stream, std::string& body, std::size_t limit) {
  char chunk[16 * 1024];
  while (body.size() <= limit) {
    const gssize read = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr);
    if (read <= 0) return true;
    body.append(chunk, static_cast<std::size_t>(read));
  }
  return false;
}

// The calls' arguments from the body, and each call run with its own. Main
// thread.
void run_calls(AppImpl& app, std::vector<Result<InvokePayload>> payloads,
               std::vector<AdmittedCall> admitted) {
  for (std::size_t i = 0; i < admitted.size(); ++i) {
    Invoke& call = admitted[i].call;
    if (!payloads[i]) {
      call.resolver.reject(payloads[i].error());
      continue;
    }
    call.payload = std::move(*payloads[i]);
    run_admitted_call(app, std::move(call));
  }
}

struct BodyWork {
  gtk::GObjectPtr<GInputStream> stream;  // the engine's: let go on the main thread
  std::string body;
  bool bytes = false;
  std::size_t calls = 0;
  std::vector<AdmittedCall> admitted;
  std::vector<Result<InvokePayload>> payloads;
};

std::vector<std::size_t> indexes_of(const std::vector<AdmittedCall>& admitted) {
  std::vector<std::size_t> indexes;
  for (const auto& entry : admitted) indexes.push_back(entry.index);
  return indexes;
}

// The rest of a large body is read, and every call's arguments parsed, on
// a worker; the calls then run on the main thread.
void read_rest_then_run(AppImpl& app, std::unique_ptr<BodyWork> work) {
  app.pool.post([app = app.self, work = std::shared_ptr<BodyWork>(std::move(work))] {
    read_into(work->stream.get(), work->body, std::numeric_limits<std::size_t>::max());
    work->payloads =
        call_payloads(work->body, work->bytes, work->calls, indexes_of(work->admitted));
    work->body = {};
    gtk::run_on_main([app, work] {
      work->stream.reset();
      if (auto running = app.lock())
        run_calls(*running, std::move(work->payloads), std::move(work->admitted));
    });
  });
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
    finish_request(request, bridge_status_dropped, {}, "text/plain", allow_origin);
    return;
  }
  if (!target.starts_with(bridge_call)) {
    finish_request(request, bridge_status_dropped, {}, "text/plain", allow_origin);
    return;
  }

  // Every call is checked before a byte of the body is read: a refused
  // frame costs the host nothing of what it sends.
  const CallOrigin origin = origin_of_request(origin_header, header(headers, "Referer"));
  const std::string label = webview_label_of(webkit_uri_scheme_request_get_web_view(request));
  std::vector<std::string> keys = decode_call_keys(target.substr(bridge_call.size()));
  gtk::ResponseStream stream;
  GInputStream* answer_body = stream.get();
  auto answers = std::make_shared<RequestAnswers>(std::move(stream), keys.size());
  auto work = std::make_unique<BodyWork>();
  work->calls = keys.size();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    Invoke call;
    call.command = std::move(keys[i]);
    call.window_label = call.webview_label = label;
    call.resolver = resolver_for(answers, i);
    if (auto refusal = refusal_of(app, call, origin)) {
      call.resolver.reject(*refusal);
    } else {
      work->admitted.push_back({i, std::move(call)});
    }
  }
  bool body_read = true;
  if (!work->admitted.empty()) {
    work->stream = gtk::adopt(webkit_uri_scheme_request_get_http_body(request));
    work->bytes = header(headers, "Content-Type") == "application/octet-stream";
    if (work->stream) body_read = read_into(work->stream.get(), work->body, inline_body_limit);
    if (body_read) {
      auto payloads =
          call_payloads(work->body, work->bytes, work->calls, indexes_of(work->admitted));
      run_calls(app, std::move(payloads), std::move(work->admitted));
    }
  }
  // What is answered by now goes out with the head of the response.
  respond(request, bridge_status_answers, answer_body, -1, "application/octet-stream",
          allow_origin);
  answers.reset();
  if (!body_read) read_rest_then_run(app, std::move(work));
}

}  // namespace tavlora::host::detail
