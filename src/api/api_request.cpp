#include "api/api_request.h"

#include <exception>
#include <optional>
#include <utility>

#include "api/async_call.h"
#include "api/cookie_saver.h"
#include "api/http_method.h"
#include "api/request_body.h"
#include "api/response_conversion.h"
#include "api/url_origin.h"

namespace tavlora::api {

namespace {

constexpr std::string_view csrf_preflight_path = "/auth/csrf/";

void append_headers(net::HttpRequest& request, const std::optional<TextPairs>& headers) {
  if (!headers) return;
  for (const auto& [name, value] : *headers) request.append_header(name, value);
}

struct Target {
  HttpMethod method;
  net::Url url;  // with the caller's query pairs
};

Result<Target> resolve_target(const ApiState& state, const ApiRequest& req) {
  auto method = parse_http_method(req.method);
  if (!method) return unexpected(std::move(method.error()));
  auto url = build_request_url(state, req.path);
  if (!url) return unexpected(std::move(url.error()));
  if (req.query) append_query_pairs(*url, *req.query);
  return Target{std::move(*method), std::move(*url)};
}

// The bridge's own fields go first, so a caller's field of the same name
// becomes a further value after ours.
void append_csrf_headers(net::HttpRequest& request, const std::optional<std::string>& token) {
  if (token) request.append_header("X-CSRFToken", *token);
  if (auto origin = url_origin(request.url())) {
    request.append_header("Origin", *origin);
    request.append_header("Referer", *origin + "/");
  }
}

// The page's answer with its body converted, built before the cookie file
// is saved: a failed save drops it unseen.
Result<ApiResponse> converted_answer(const net::HttpResponse& response) {
  if (response.body_failed) return unexpected(std::string("error decoding response body"));
  return ApiResponse{response.status, collect_response_headers(response.headers),
                     convert_response_body(response.body, content_type_text(response.headers))};
}

// An answer whose conversion costs less than waking a worker for it.
constexpr std::size_t small_answer_bytes = 4096;

bool is_small_answer(const net::HttpResponse& response) {
  if (response.body_failed) return false;
  std::size_t bytes = response.body.size();
  for (const auto& entry : response.headers.entries()) {
    bytes += entry.name.size();
    for (const auto& value : entry.values) bytes += value.size();
  }
  return bytes <= small_answer_bytes;
}

DetachedTask run_api_request(std::shared_ptr<ApiState> state, ApiRequest req, Executor& executor,
                             ApiRequestDone done) {
  // Runs here until its first wait: the caller is already a worker.
  // Each call is answered exactly once, even when the answer itself throws.
  bool answered = false;
  auto answer = [&](Result<std::string> outcome) {
    answered = true;
    done(std::move(outcome));
  };
  try {
    auto target = resolve_target(*state, req);
    if (!target) {
      answer(unexpected(std::move(target.error())));
      co_return;
    }
    const bool state_changing = target->method.state_changing;

    std::optional<std::string> token;
    if (state_changing) {
      token = state->cookie_jar->find_csrf_token(target->url);
      if (!token) {
        // The preflight only exists to make the server set its cookie: it
        // ends at the answer's head, its outcome and a failed save after it
        // are dropped.
        if (auto preflight_url = build_request_url(*state, csrf_preflight_path)) {
          net::HttpRequest preflight("GET", std::move(*preflight_url));
          append_headers(preflight, req.headers);
          (void)co_await SendRequest(*state->client, std::move(preflight), executor,
                                     net::Receive::head);
          (void)co_await SaveCookies(*state->cookie_saver, executor);
        }
        token = state->cookie_jar->find_csrf_token(target->url);
      }
    }

    net::HttpRequest request(std::move(target->method.text), std::move(target->url));
    if (state_changing) append_csrf_headers(request, token);
    append_headers(request, req.headers);
    if (auto body = attach_request_body(request, req); !body) {
      answer(unexpected(std::move(body.error())));
      co_return;
    }
    req = ApiRequest{};  // the body's source is no longer needed
    // A header the builder refused: the page gets the bare phrase, and the
    // server is never contacted.
    if (request.failed()) {
      answer(unexpected(std::string("builder error")));
      co_return;
    }

    // A small answer whose cookies the file already holds (by the saver's
    // count and a look at the file's identity) is converted and given where
    // it arrives, on the network thread, when that thread has no other
    // request to drive; the call still ends on a worker, which does
    // everything else.
    auto answer_if_small = [&answered, &done, &state](
                               const SendRequest::Outcome& outcome) noexcept -> SendRequest::Delivery {
      if (!outcome || state->client->unfinished_requests() != 0 || !is_small_answer(*outcome) ||
          !state->cookie_saver->file_holds_jar())
        return {};
      try {
        // A small answer has its whole body: its conversion cannot fail.
        std::string text = serialize_api_response(*converted_answer(*outcome));
        SendRequest::Delivery deliver = [done, text = std::move(text)]() mutable noexcept {
          try {
            done(std::move(text));
          } catch (...) {
            // What `done` throws is dropped, as everywhere.
          }
        };
        answered = true;
        return deliver;
      } catch (...) {
        return {};  // the worker tries again
      }
    };
    auto outcome = co_await SendRequest(*state->client, std::move(request), executor,
                                        net::Receive::whole_answer, answer_if_small);
    if (answered) co_return;
    if (!outcome) {
      answer(unexpected(outcome.error().to_string()));
      co_return;
    }
    std::string text;
    {
      auto response = converted_answer(*outcome);
      // Neither the body nor the converted data is held beside the answer's
      // text, nor while the file is written.
      std::string().swap(outcome->body);
      if (!response) {
        answer(unexpected(std::move(response.error())));
        co_return;
      }
      text = serialize_api_response(*response);
    }
    // The answer goes out once a save covers the cookies it brought.
    state->cookie_saver->save(
        [done, text = std::move(text)](Result<void> saved) mutable {
          if (saved) {
            done(std::move(text));
          } else {
            done(unexpected(std::move(saved.error())));
          }
        });
    answered = true;
  } catch (const std::exception& error) {
    // Out of memory and the like: the page still gets an answer.
    if (!answered) done(unexpected(std::string(error.what())));
  }
}

}  // namespace

void api_request(std::shared_ptr<ApiState> state, ApiRequest req, Executor& executor,
                 ApiRequestDone done) {
  run_api_request(std::move(state), std::move(req), executor, std::move(done));
}

}  // namespace tavlora::api
