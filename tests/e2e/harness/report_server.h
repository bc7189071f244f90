// The loopback HTTP server the test pages talk to. It hands a page its plan
// (GET /plan), takes its results (POST /report/<role>), serves the pages that
// play a remote site, and answers every request with CORS headers, since our
// own page calls it from the app's own scheme.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tavlora::e2e {

class ReportServer {
 public:
  // Listens on 127.0.0.1 at a port the system picks; throws when it cannot.
  // Paths under /site/ are served from `site_dir`.
  explicit ReportServer(std::string site_dir);
  ~ReportServer();
  ReportServer(const ReportServer&) = delete;
  ReportServer& operator=(const ReportServer&) = delete;

  // "http://127.0.0.1:<port>" followed by `path`.
  std::string url(const std::string& path) const;
  void set_plan(nlohmann::json plan);
  // The report a page with this role sent, once it has arrived.
  std::optional<nlohmann::json> wait_for_report(const std::string& role,
                                                std::chrono::milliseconds timeout);
  // Request lines received so far, for failure messages.
  std::vector<std::string> request_lines() const;

 private:
  struct Request {
    std::string method;
    std::string path;
    std::string body;
  };
  struct Response {
    int status = 200;
    std::string content_type = "text/plain";
    std::string body;
  };

  void accept_loop();
  void serve(int fd);
  Response answer(const Request& request);

  std::uint16_t port_ = 0;
  std::string site_dir_;
  int listen_fd_ = -1;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::condition_variable reported_;
  nlohmann::json plan_ = nlohmann::json::object();
  std::map<std::string, nlohmann::json> reports_;
  std::vector<std::string> request_lines_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace tavlora::e2e
