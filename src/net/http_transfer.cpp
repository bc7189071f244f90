#include "net/http_transfer.h"

#include <algorithm>
#include <climits>

#include "net/http_field_rules.h"
#include "support/ascii_case.h"

namespace tavlora::net {
namespace {

std::string_view trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// "HTTP/1.1 200 OK" and "HTTP/2 200": the three digits after the first space.
std::uint16_t status_of(std::string_view line) {
  std::size_t space = line.find(' ');
  if (space == std::string_view::npos || line.size() < space + 4) return 0;
  std::uint16_t code = 0;
  for (char c : line.substr(space + 1, 3)) {
    if (c < '0' || c > '9') return 0;
    code = static_cast<std::uint16_t>(code * 10 + (c - '0'));
  }
  return code;
}

// A header line as libcurl hands it over; nothing for lines without a
// colon. The value keeps its bytes, less surrounding blanks and CR LF.
std::optional<std::pair<std::string_view, std::string_view>> split_header_line(
    std::string_view line) {
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  return std::pair{line.substr(0, colon), trim(line.substr(colon + 1))};
}

// Nothing may be thrown through libcurl's C frames: the callbacks catch
// what allocation throws and answer 0, which ends the transfer with a
// write error.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) noexcept try {
  auto& t = *static_cast<HttpTransfer*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // A new head: an interim 1xx answer is followed by the final one.
    t.response.status = status_of(line);
    t.response.headers = HeaderMap();
    t.head_complete = false;
  } else if (!t.head_complete) {
    if (trim(line).empty()) {
      t.head_complete = t.response.status >= 200;
      if (t.head_complete && t.stops_at_head) return 0;
    } else if (line.front() == ' ' || line.front() == '\t') {
      t.response.headers.continue_last_value(trim(line));
    } else if (auto field = split_header_line(line); field && is_token(field->first)) {
      t.response.headers.append(field->first, std::string(field->second));
    } else {
      // A field whose name is no token: the response is malformed, and
      // ending here fails the request before the head is complete.
      return 0;
    }
  }
  return size * count;  // trailers after the body are not kept
} catch (...) {
  return 0;
}

// libcurl sends a request again on a fresh connection when a reused one
// ends before any answer, though the server may have read and acted on it.
// Every attempt after the first is refused: a hop goes out at most once.
int on_prerequest(void* user, char*, char*, int, int) noexcept {
  auto& t = *static_cast<HttpTransfer*>(user);
  return ++t.sends == 1 ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

// A header alone can make the client ask for this much memory, no more.
constexpr curl_off_t kMostReservedAhead = curl_off_t{64} << 20;

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) noexcept try {
  auto& t = *static_cast<HttpTransfer*>(user);
  std::string& body = t.response.body;
  if (body.empty()) {
    curl_off_t length = -1;
    if (curl_easy_getinfo(t.easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length > 0) {
      // The announced size is the server's word only: room is made ahead
      // for at most kMostReservedAhead of it, and the body grows past that
      // as its bytes come.
      try {
        body.reserve(static_cast<std::size_t>(std::min(length, kMostReservedAhead)));
      } catch (...) {
      }
    }
  }
  body.append(data, size * count);
  return size * count;
} catch (...) {
  return 0;
}

bool sends_content(std::string_view method) {
  return method == "POST" || method == "PUT" || method == "PATCH";
}

// Our fields in the order given; libcurl's own Content-Type and Expect are
// switched off, its "Accept: */*" stays unless the caller has an Accept.
bool build_header_lines(HttpTransfer& t, const std::optional<std::string>& cookie, bool has_body) {
  CurlHeaderList list;
  std::string line;
  for (const auto& [name, values] : t.request.headers()) {
    for (const std::string& value : values) {
      line.assign(name);
      // "Name;" is libcurl's way to send a field with an empty value; it
      // takes "Name:" with nothing but blanks after it as "drop the field".
      if (trim(value).empty()) {
        line += ';';
      } else {
        line += ": ";
        line += value;
      }
      if (!append_line(list, line.c_str())) return false;
    }
  }
  // A value that would break the head is never sent.
  if (cookie && is_field_value(*cookie)) {
    line.assign("Cookie: ").append(*cookie);
    if (!append_line(list, line.c_str())) return false;
  }
  if (has_body && !t.request.has_header("Content-Type") && !append_line(list, "Content-Type:")) {
    return false;
  }
  if (!append_line(list, "Expect:")) return false;
  t.header_lines = std::move(list);
  return true;
}

// libcurl sends a caller's framing fields as they stand. A Content-Length
// that is not the size of the body sent, or a Transfer-Encoding with no body,
// would leave the server reading the wrong bytes as the next request on the
// connection, or waiting for bytes that never come.
bool framing_fits(const HttpRequest& r, const std::string* body) {
  const std::string size = std::to_string(body ? body->size() : 0);
  return std::none_of(r.headers().begin(), r.headers().end(), [&](const HttpRequest::Field& f) {
    if (equals_ignoring_ascii_case(f.first, "Transfer-Encoding")) return body == nullptr;
    return equals_ignoring_ascii_case(f.first, "Content-Length") &&
           std::any_of(f.second.begin(), f.second.end(),
                       [&](const std::string& v) { return trim(v) != size; });
  });
}

}  // namespace

void reset_response(HttpTransfer& t) {
  t.response = HttpResponse{};
  t.head_complete = false;
  t.sends = 0;
}

bool prepare_hop(HttpTransfer& t, const std::optional<std::string>& cookie) {
  CURL* h = t.easy.get();
  const HttpRequest& r = t.request;
  const std::string& href = r.url().href();
  // The fragment never goes on the wire.
  std::string target =
      href.substr(0, href.size() - (r.url().fragment() ? r.url().fragment()->size() + 1 : 0));

  const std::string* body = r.body() ? &*r.body() : nullptr;
  // An empty body still gets "Content-Length: 0" where the method expects one.
  static const std::string kEmpty;
  if (!body && sends_content(r.method())) body = &kEmpty;
  if (!framing_fits(r, body) || !build_header_lines(t, cookie, body != nullptr)) return false;

  // libcurl knows a HEAD only without a body; a HEAD with one would wait
  // for an answer body that never comes, so its head ends the transfer.
  t.stops_at_head = t.receive == Receive::head || (body && r.method() == "HEAD");
  // The handle may come from a request of another kind: every setting that
  // differs between hops is made on every hop.
  bool ok = curl_easy_setopt(h, CURLOPT_URL, target.c_str()) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_HTTPHEADER, t.header_lines.get()) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_HEADERDATA, &t) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_WRITEDATA, &t) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_PREREQDATA, &t) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_PRIVATE, &t) == CURLE_OK &&
            // The body left unread would be taken for the next answer on it.
            curl_easy_setopt(h, CURLOPT_FORBID_REUSE, long(t.receive == Receive::head)) ==
                CURLE_OK;
  if (!ok) return false;
  if (body) {
    // Not copied: the body lives in the request until the hop ends.
    ok = curl_easy_setopt(h, CURLOPT_NOBODY, 0L) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size())) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_POSTFIELDS, body->data()) == CURLE_OK;
  } else {
    // Clearing the body makes it a POST; the last setting decides.
    ok = curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(-1)) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_POSTFIELDS, nullptr) == CURLE_OK &&
         (r.method() == "HEAD" ? curl_easy_setopt(h, CURLOPT_NOBODY, 1L)
                               : curl_easy_setopt(h, CURLOPT_HTTPGET, 1L)) == CURLE_OK;
  }
  // Sent with its exact spelling, whatever libcurl would pick.
  return ok && curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, r.method().c_str()) == CURLE_OK;
}

CurlEasy new_transfer_handle() {
  CurlEasy easy(curl_easy_init());
  CURL* h = easy.get();
  bool ok = h && curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_2TLS)) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, on_prerequest) == CURLE_OK &&
            // Connecting, TLS handshake included, has no time limit; libcurl
            // reads 0 as its own five minutes, so its longest limit (24 days)
            // stands for none.
            curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(INT_MAX)) == CURLE_OK;
  return ok ? std::move(easy) : CurlEasy();
}

}  // namespace tavlora::net
