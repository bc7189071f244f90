#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tavlora::loopback {
namespace {

bool iequals(std::string_view a, std::string_view b) {
  // Only A to Z are folded, so other bytes must match exactly; strings of different lengths never
  // match.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// Strips spaces and tabs only, from both ends.
std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The reason phrase used when a response gives none; any code not listed gets "Status".
std::string reason_for(std::uint16_t status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a peer that has closed give an error rather than SIGPIPE; a partial send
    // continues from where it stopped.
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Parses the head in `raw` (up to and including the blank line).
RecordedRequest parse_head(std::string_view head) {
  RecordedRequest r;
  std::size_t line_end = head.find("\r\n");
  std::string_view line = head.substr(0, line_end);
  // The request line splits at its first and last space: "GET /a?b HTTP/1.1" gives method GET,
  // target /a?b and path /a. With a single space the target stays empty.
  std::size_t sp1 = line.find(' ');
  std::size_t sp2 = line.rfind(' ');
  r.method = std::string(line.substr(0, sp1));
  if (sp1 != std::string_view::npos && sp2 > sp1)
    r.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
  r.path = r.target.substr(0, r.target.find('?'));
  std::size_t pos = line_end + 2;
  while (pos < head.size()) {
    std::size_t end = head.find("\r\n", pos);
    // end == pos is the blank line ending the head.
    if (end == std::string_view::npos || end == pos) break;
    std::string_view field = head.substr(pos, end - pos);
    std::size_t colon = field.find(':');
    // Lines without a colon are skipped; names keep their case, and repeated fields are all kept
    // in order.
    if (colon != std::string_view::npos) {
      r.headers.emplace_back(std::string(field.substr(0, colon)),
                             std::string(trim_blanks(field.substr(colon + 1))));
    }
    pos = end + 2;
  }
  return r;
}

std::string serialise(const RawResponse& response, bool head_only) {
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " +
                    (response.reason.empty() ? reason_for(response.status) : response.reason) +
                    "\r\n";
  bool has_length = false;
  for (const std::string& line : response.header_lines) {
    out += line;
    out += "\r\n";
    // A header line starting with "content-length:", in any case, stops the length from being
    // added a second time.
    has_length = has_length ||
                 iequals(line.substr(0, std::min<std::size_t>(line.size(), 15)), "content-length:");
  }
  if (!has_length) {
    // A content_length that is set is announced in place of the body's size, which is how
    // cut_short promises more than it sends.
    out += "Content-Length: " +
           std::to_string(response.content_length.value_or(response.body.size())) + "\r\n";
  }
  // A server that closes after answering says so, as a client may not reuse
  // such a connection.
  if (response.close) out += "Connection: close\r\n";
  out += "\r\n";
  // A head-only answer still announces the length of the body it leaves out.
  if (!head_only) out += response.body;
  return out;
}

}  // namespace

std::vector<std::string> RecordedRequest::values(std::string_view name) const {
  std::vector<std::string> out;
  for (const auto& [n, v] : headers) {
    if (iequals(n, name)) out.push_back(v);
  }
  return out;
}

std::optional<std::string> RecordedRequest::value(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (iequals(n, name)) return v;
  }
  return std::nullopt;
}

std::vector<std::string> RecordedRequest::header_names() const {
  std::vector<std::string> out;
  for (const auto& field : headers) out.push_back(field.first);
  return out;
}

// A plain answer with the given status, body and content type; the length is added by serialise.
RawResponse RawResponse::text(std::uint16_t status, std::string body, std::string content_type) {
  RawResponse r;
  r.status = status;
  r.header_lines.push_back("Content-Type: " + content_type);
  r.body = std::move(body);
  return r;
}

// Sends no body, so serialise announces a length of 0.
RawResponse RawResponse::redirect(std::uint16_t status, std::string location) {
  RawResponse r;
  r.status = status;
  r.header_lines.push_back("Location: " + location);
  return r;
}

// Announces more than it sends and closes: a body of 3 bytes announced as 10 leaves the client
// waiting for 7 bytes that never come before the end.
RawResponse RawResponse::cut_short(std::string body, std::size_t announced) {
  RawResponse r;
  r.body = std::move(body);
  r.content_length = announced;
  r.close = true;
  return r;
}

// serve closes the connection without writing anything.
RawResponse RawResponse::no_answer() {
  RawResponse r;
  r.hang_up = true;
  return r;
}

LoopbackServer::LoopbackServer() {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) throw std::runtime_error("loopback: socket failed");
  int yes = 1;
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose; getsockname then reads the chosen port back.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  // If any step fails the socket is closed and the constructor throws, so no thread has been
  // started.
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_fd_, 1024) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(listen_fd_);
    throw std::runtime_error("loopback: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  // Started last, once port_ is known and the socket is listening.
  acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard lock(mutex_);
    // stopping_ is set under the lock, so a connection the acceptor takes after this point is
    // closed at once; shutting the open sockets wakes each serve thread blocked in recv.
    stopping_ = true;
    for (int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
  }
  ::shutdown(listen_fd_, SHUT_RDWR);
  // accept fails once the listening socket is shut down, which ends accept_loop; only the acceptor
  // adds to threads_, so after this join the list no longer changes.
  acceptor_.join();
  ::close(listen_fd_);
  // No new connection threads start once the acceptor is gone.
  for (std::thread& t : threads_) t.join();
}

void LoopbackServer::on(std::string path, Handler handler) {
  std::lock_guard lock(mutex_);
  // Matches the exact path, without the query; a second call for the same path replaces the first
  // handler.
  handlers_[std::move(path)] = std::move(handler);
}

void LoopbackServer::otherwise(Handler handler) {
  std::lock_guard lock(mutex_);
  fallback_ = std::move(handler);
}

std::string LoopbackServer::url(std::string_view path_and_query) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path_and_query);
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
  std::lock_guard lock(mutex_);
  // A copy, so callers can read it while the connection threads keep recording.
  return requests_;
}

std::vector<RecordedRequest> LoopbackServer::requests_to(std::string_view path) const {
  std::lock_guard lock(mutex_);
  std::vector<RecordedRequest> out;
  for (const RecordedRequest& r : requests_) {
    if (r.path == path) out.push_back(r);
  }
  return out;
}

std::size_t LoopbackServer::request_count() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

void LoopbackServer::clear_requests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

std::size_t LoopbackServer::connection_count() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

std::size_t LoopbackServer::peak_open_connections() const {
  std::lock_guard lock(mutex_);
  return peak_open_;
}

void LoopbackServer::drop_connections() {
  std::lock_guard lock(mutex_);
  // Sockets are shut down, not closed: each serve thread still owns its descriptor and closes it
  // itself.
  for (int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
}

void LoopbackServer::keep_silent_on_other_protocols() {
  std::lock_guard lock(mutex_);
  silent_on_other_protocols_ = true;
}

bool LoopbackServer::silent_on_other_protocols() const {
  std::lock_guard lock(mutex_);
  return silent_on_other_protocols_;
}

Handler LoopbackServer::handler_for(std::string_view path) const {
  std::lock_guard lock(mutex_);
  // The handler is copied out under the lock, so it runs without the lock and may itself call
  // requests_to and the other locked readers.
  if (auto it = handlers_.find(path); it != handlers_.end()) return it->second;
  return fallback_;
}

void LoopbackServer::accept_loop() {
  for (;;) {
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // These errors are retried; any other, as after the destructor's shutdown, ends the loop.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    std::lock_guard lock(mutex_);
    if (stopping_) {
      ::close(fd);
      return;
    }
    ++connections_;
    open_fds_.push_back(fd);
    peak_open_ = std::max(peak_open_, open_fds_.size());
    // Each connection gets its own thread, joined only by the destructor.
    threads_.emplace_back([this, fd] { serve(fd); });
  }
}

void LoopbackServer::serve(int fd) {
  // Holds whatever came after the request being served, so requests sent one after another on a
  // connection are answered in order.
  std::string buffer;
  char chunk[16384];
  auto fill = [&]() {
    ssize_t n;
    do {
      n = ::recv(fd, chunk, sizeof chunk, 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
  };
  for (;;) {
    std::size_t head_end;
    while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
      if (!fill()) goto done;
      // Not HTTP (a TLS handshake, say): hang up as a plain server would,
      // or say nothing until the client gives up.
      if (!std::isalpha(static_cast<unsigned char>(buffer.front()))) {
        if (silent_on_other_protocols()) {
          while (fill()) buffer.clear();
        }
        goto done;
      }
    }
    // head_end now points past the blank line.
    head_end += 4;
    {
      RecordedRequest request = parse_head(std::string_view(buffer).substr(0, head_end));
      std::size_t body_size = 0;
      if (auto length = request.value("Content-Length")) body_size = std::stoull(*length);
      // Reads until the whole body announced by Content-Length is in; without that header the body
      // is empty.
      while (buffer.size() < head_end + body_size) {
        if (!fill()) goto done;
      }
      request.raw = buffer.substr(0, head_end + body_size);
      request.body = buffer.substr(head_end, body_size);
      // Removes this request, so the next pass starts at the following one.
      buffer.erase(0, head_end + body_size);
      bool client_closes = iequals(request.value("Connection").value_or(""), "close");

      Handler handler = handler_for(request.path);
      {
        std::lock_guard lock(mutex_);
        // Recorded before the handler runs, so a handler that counts requests includes its own.
        requests_.push_back(request);
      }
      // A path with no handler and no fallback gets 404 with the body "not found".
      RawResponse response = handler ? handler(request) : RawResponse::text(404, "not found");
      if (response.hang_up) break;
      if (response.stall_body) {
        // Only the head goes out, announcing a body that is never sent; the bytes read afterwards
        // are discarded until the client closes or the server shuts the socket.
        if (send_all(fd, serialise(response, true))) {
          while (fill()) buffer.clear();
        }
        break;
      }
      if (!send_all(fd, serialise(response, request.method == "HEAD"))) break;
      // The announced length is greater than the body, so the connection must end for the client
      // to notice the missing bytes.
      bool cut_short = response.content_length && *response.content_length > response.body.size();
      // Otherwise the connection stays open for the next request.
      if (response.close || cut_short || client_closes) break;
    }
  }
done : {
  std::lock_guard lock(mutex_);
  // The descriptor leaves the list before it is closed, so a later shutdown from the destructor or
  // drop_connections never reaches a number the system may have given to another socket.
  open_fds_.erase(std::find(open_fds_.begin(), open_fds_.end(), fd));
}
  ::close(fd);
}

}  // namespace tavlora::loopback
