// A small HTTP/1.1 server on 127.0.0.1 for tests and benchmarks: it records
// exactly the bytes each request arrived with and answers with whatever raw
// header lines, body or breakage a test scripts for the path.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tavlora::loopback {

struct RecordedRequest {
  std::string raw;  // request line, header lines and body, byte for byte
  std::string method;
  std::string target;  // as on the request line, query included
  std::string path;    // target up to "?"
  // Header fields in wire order, names as sent, values without surrounding
  // blanks.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // Values of a field, names compared case-insensitively, in wire order.
  std::vector<std::string> values(std::string_view name) const;
  // The first value, or nothing.
  std::optional<std::string> value(std::string_view name) const;
  // Just the field names, in wire order.
  std::vector<std::string> header_names() const;
};

struct RawResponse {
  std::uint16_t status = 200;
  std::string reason;  // defaults to a fitting phrase
  // Whole header lines without CR LF ("Set-Cookie: a=1"); sent as given.
  std::vector<std::string> header_lines;
  std::string body;
  // The Content-Length to announce; by default the body's size. A larger
  // figure sends the body and then closes: a body cut short.
  std::optional<std::size_t> content_length;
  bool close = false;    // "Connection: close", and closed after answering
  bool hang_up = false;  // close without answering at all
  // Send the head, then no body at all until the client hangs up.
  bool stall_body = false;

  static RawResponse text(std::uint16_t status, std::string body,
                          std::string content_type = "text/plain");
  static RawResponse redirect(std::uint16_t status, std::string location);
  static RawResponse cut_short(std::string body, std::size_t announced);
  static RawResponse no_answer();
};

using Handler = std::function<RawResponse(const RecordedRequest&)>;

class LoopbackServer {
 public:
  // Listens on 127.0.0.1 at a port the system picks. Paths without a
  // handler answer 404.
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Handlers run on the server's connection threads, possibly at once.
  void on(std::string path, Handler handler);
  // Answers every path that has no handler of its own.
  void otherwise(Handler handler);

  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path_and_query`.
  std::string url(std::string_view path_and_query = "/") const;

  // Every request received so far, in order of arrival.
  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedRequest> requests_to(std::string_view path) const;
  std::size_t request_count() const;
  void clear_requests();
  // Connections accepted so far (to see reuse).
  std::size_t connection_count() const;
  // The most connections that were open at once so far.
  std::size_t peak_open_connections() const;
  // Closes every open connection, as a server restart would.
  void drop_connections();
  // From now on a connection that does not speak HTTP (a TLS handshake, say)
  // stays open and unanswered, where a plain server would hang up.
  void keep_silent_on_other_protocols();

 private:
  void accept_loop();
  void serve(int fd);
  Handler handler_for(std::string_view path) const;
  bool silent_on_other_protocols() const;

  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Handler, std::less<>> handlers_;
  Handler fallback_;
  std::vector<RecordedRequest> requests_;
  std::vector<int> open_fds_;
  std::vector<std::thread> threads_;
  std::size_t connections_ = 0;
  std::size_t peak_open_ = 0;
  bool silent_on_other_protocols_ = false;
  bool stopping_ = false;
  std::thread acceptor_;
};

}  // namespace tavlora::loopback
