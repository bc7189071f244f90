/*
 * Serves HTTP/1.1 on a loopback port that the kernel chooses. An acceptor thread polls the
 * listening socket and starts one thread per connection. Each connection thread reads requests
 * with read_request, turns each into a response with answer and writes it back, keeping the
 * connection open for further requests. The plan, the reports, the request lines and the thread
 * list share mutex_, and each stored report wakes wait_for_report through reported_. The
 * destructor sets stopping_, which every loop checks at least once every poll interval, and then
 * joins the threads.
 */
#include "report_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "child_process.h"

namespace tavlora::e2e {
namespace {

// Every poll waits at most this long, so a set stopping_ is seen within 100 ms.
constexpr int kPollMs = 100;
// A connection that sends nothing for 50 polls in a row (5000 / 100) is given up.
constexpr int kIdleLimitMs = 5000;

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string content_type_of(const std::string& path) {
  if (path.ends_with(".html")) return "text/html; charset=utf-8";
  if (path.ends_with(".js")) return "text/javascript; charset=utf-8";
  return "application/octet-stream";
}

// The 17 skips the matched text, "\r\n" plus the 15 characters of "content-length:". The lowered
// copy has the same length, so the offset fits the original head. With no such header the length
// is 0.
std::size_t announced_length(const std::string& head) {
  const auto at = lower(head).find("\r\ncontent-length:");
  // strtoul, not stoul: a bad figure must not throw on a connection thread.
  return at == std::string::npos ? 0 : std::strtoul(head.c_str() + at + 17, nullptr, 10);
}

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    default: return "Not Found";
  }
}

// Reads until the header block and the announced body are in, or the peer
// goes quiet.
bool read_request(int fd, const std::atomic<bool>& stopping, std::string& raw,
                  std::size_t& header_end) {
  // Counts only quiet polls: any received data resets it.
  int idle_ms = 0;
  char buffer[8192];
  for (;;) {
    header_end = raw.find("\r\n\r\n");
    if (header_end != std::string::npos) {
      // Complete once the bytes after the blank line cover the announced length. Any surplus stays
      // in raw for the next request.
      if (raw.size() >= header_end + 4 + announced_length(raw.substr(0, header_end))) {
        return true;
      }
    }
    if (stopping || idle_ms >= kIdleLimitMs) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, kPollMs);
    if (ready == 0) {
      idle_ms += kPollMs;
      continue;
    }
    if (ready < 0 && errno == EINTR) continue;
    // A poll error other than EINTR is treated like a failed read: n is -1 and the loop returns
    // false.
    const ssize_t n = ready > 0 ? recv(fd, buffer, sizeof buffer, 0) : -1;
    if (n <= 0) return false;
    raw.append(buffer, static_cast<std::size_t>(n));
    idle_ms = 0;
  }
}

}  // namespace

ReportServer::ReportServer(std::string site_dir) : site_dir_(std::move(site_dir)) {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port 0 lets the kernel pick a free port, which getsockname reads back below.
  address.sin_port = 0;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listen_fd_ < 0 ||
      bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listen_fd_, 64) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // errno is saved before close, which could change it.
    const std::string error = std::strerror(errno);
    if (listen_fd_ >= 0) close(listen_fd_);
    throw std::runtime_error("report server cannot listen on 127.0.0.1: " + error);
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

ReportServer::~ReportServer() {
  // The acceptor is joined first, so connections_ no longer grows while its threads are joined.
  // Each connection thread ends within one poll once it sees stopping_.
  stopping_ = true;
  acceptor_.join();
  for (auto& connection : connections_) connection.join();
  close(listen_fd_);
}

std::string ReportServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void ReportServer::set_plan(nlohmann::json plan) {
  std::lock_guard lock(mutex_);
  plan_ = std::move(plan);
}

std::optional<nlohmann::json> ReportServer::wait_for_report(const std::string& role,
                                                            std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate guards against spurious wakeups and also returns at once when the role already
  // reported before the call.
  if (!reported_.wait_for(lock, timeout, [&] { return reports_.contains(role); })) {
    return std::nullopt;
  }
  return reports_.at(role);
}

std::vector<std::string> ReportServer::request_lines() const {
  std::lock_guard lock(mutex_);
  return request_lines_;
}

void ReportServer::accept_loop() {
  while (!stopping_) {
    pollfd p{listen_fd_, POLLIN, 0};
    // Timeouts and errors just go round again, so stopping_ is checked every 100 ms.
    if (poll(&p, 1, kPollMs) <= 0) continue;
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // A browser may open a connection and send nothing on it for a while;
    // one thread each keeps that from holding up the others.
    std::lock_guard lock(mutex_);
    // connections_ is changed under mutex_, the same lock the other shared state uses.
    connections_.emplace_back([this, fd] {
      serve(fd);
      close(fd);
    });
  }
}

void ReportServer::serve(int fd) {
  std::string raw;
  std::size_t header_end = 0;
  // One connection can carry many requests. After each one, the bytes it used are erased and the
  // rest of raw is kept for the next.
  while (read_request(fd, stopping_, raw, header_end)) {
    const auto line_end = raw.find("\r\n");
    const auto request_line = raw.substr(0, line_end);
    Request request;
    const auto first_space = request_line.find(' ');
    const auto second_space = request_line.find(' ', first_space + 1);
    request.method = request_line.substr(0, first_space);
    request.path = request_line.substr(first_space + 1, second_space - first_space - 1);
    // The query is dropped, so "/plan?server=x" matches "/plan".
    if (auto query = request.path.find('?'); query != std::string::npos) {
      request.path.resize(query);
    }
    const std::size_t length = announced_length(raw.substr(0, header_end));
    request.body = raw.substr(header_end + 4, length);
    // Removes the head, the blank line and exactly the announced body, leaving any pipelined
    // bytes.
    raw.erase(0, header_end + 4 + length);
    {
      std::lock_guard lock(mutex_);
      request_lines_.push_back(request_line);
    }

    const Response response = answer(request);
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " +
                      reason(response.status) +
                      "\r\n"
                      "Access-Control-Allow-Origin: *\r\n"
                      "Access-Control-Allow-Methods: GET, POST, OPTIONS\r\n"
                      "Access-Control-Allow-Headers: *\r\n"
                      "Cache-Control: no-store\r\n"
                      "Content-Type: " +
                      response.content_type + "\r\nContent-Length: " +
                      std::to_string(response.body.size()) + "\r\n\r\n" + response.body;
    for (std::size_t sent = 0; sent < out.size();) {
      // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising SIGPIPE,
      // and the connection then ends.
      const ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }
}

ReportServer::Response ReportServer::answer(const Request& request) {
  // CORS preflight: the allow headers added in serve are all the browser needs.
  if (request.method == "OPTIONS") return {204, "text/plain", ""};
  if (request.method == "GET" && request.path == "/plan") {
    std::lock_guard lock(mutex_);
    return {200, "application/json", plan_.dump()};
  }
  if (request.method == "POST" && request.path.starts_with("/report/")) {
    // With exceptions turned off, invalid JSON yields a discarded value instead of throwing on
    // this thread.
    auto report = nlohmann::json::parse(request.body, nullptr, false);
    if (report.is_discarded()) return {400, "text/plain", "not JSON"};
    {
      std::lock_guard lock(mutex_);
      // The role is the path after the 8 characters of "/report/", so "/report/local" stores under
      // "local". A second report for the same role replaces the first.
      reports_[request.path.substr(8)] = std::move(report);
    }
    reported_.notify_all();
    return {204, "text/plain", ""};
  }
  if (request.method == "GET" && request.path.starts_with("/site/") &&
      request.path.find("..") == std::string::npos) {
    // substr(5) keeps the slash, so "/site/a.html" maps to site_dir_ + "/a.html". Paths holding
    // ".." never reach this point.
    const auto file = site_dir_ + request.path.substr(5);
    if (access(file.c_str(), R_OK) == 0) {
      return {200, content_type_of(file), read_file(file)};
    }
  }
  return {404, "text/plain", "not found"};
}

}  // namespace tavlora::e2e
