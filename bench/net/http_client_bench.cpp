// The client against bare libcurl on one loopback server: latency of small
// sequential GETs over a reused connection, and throughput at 256 in flight.
// The latency floor of a client whose transfers run on a network thread of
// their own is bare libcurl on such a thread: the same two hand-offs per
// request (to the network thread and back), none of the client's work.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loopback_server.h"
#include "net/http_client.h"
#include "net/http_curl.h"

using namespace tavlora::net;
using tavlora::loopback::LoopbackServer;
using tavlora::loopback::RawResponse;
using tavlora::loopback::RecordedRequest;
using Clock = std::chrono::steady_clock;

namespace {

// The machine is shared and noisy: runs alternate between the two sides and
// each side reports its median run.
constexpr int kRuns = 15;
constexpr int kLatencyRequests = 300;
constexpr int kInFlight = 256;
constexpr int kThroughputRuns = 5;
constexpr int kThroughputRequests = 10000;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::size_t keep_body(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Up to `limit` sends outstanding; `wait_all` returns when every one ended.
class Window {
 public:
  explicit Window(int limit) : free_(limit), limit_(limit) {}
  void acquire() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return free_ > 0; });
    --free_;
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      ++free_;
    }
    changed_.notify_one();
  }
  void wait_all() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return free_ == limit_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int free_;
  const int limit_;
};

// Seconds per request through our client, one after the other.
double client_latency(HttpClient& client, const Url& url, int requests) {
  auto start = Clock::now();
  for (int i = 0; i < requests; ++i) {
    std::promise<void> answered;
    client.send(HttpRequest("GET", url),
                [&](tavlora::Expected<HttpResponse, HttpError>) { answered.set_value(); });
    answered.get_future().wait();
  }
  return seconds_since(start) / requests;
}

// Seconds per request through our client, `window` at a time.
double client_run(HttpClient& client, const Url& url, int requests, int window) {
  Window slots(window);
  int failures = 0;
  auto start = Clock::now();
  for (int i = 0; i < requests; ++i) {
    slots.acquire();
    client.send(HttpRequest("GET", url), [&](tavlora::Expected<HttpResponse, HttpError> o) {
      if (!o || o->body.size() != 17) ++failures;  // only the network thread writes it
      slots.release();
    });
  }
  slots.wait_all();
  double elapsed = seconds_since(start);
  if (failures) std::printf("  (%d failed requests)\n", failures);
  return elapsed / requests;
}

// A handle that keeps its connection between calls.
struct BareEasy {
  explicit BareEasy(const std::string& url) : easy(curl_easy_init()) {
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, keep_body);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &body);
  }
  double run(int requests) {
    auto start = Clock::now();
    for (int i = 0; i < requests; ++i) {
      body.clear();
      curl_easy_perform(easy.get());
    }
    return seconds_since(start) / requests;
  }
  CurlEasy easy;
  std::string body;
};

// Bare libcurl multi on a thread of its own, woken the way the client's is;
// each request waits for its answer on the calling thread.
class BareOnNetworkThread {
 public:
  explicit BareOnNetworkThread(const std::string& url)
      : multi_(curl_multi_init()), easy_(curl_easy_init()) {
    curl_easy_setopt(easy_.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_.get(), CURLOPT_WRITEFUNCTION, keep_body);
    curl_easy_setopt(easy_.get(), CURLOPT_WRITEDATA, &body_);
    network_ = std::thread([this] { run(); });
  }
  ~BareOnNetworkThread() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    curl_multi_wakeup(multi_.get());
    network_.join();
  }
  double run(int requests) {
    auto start = Clock::now();
    for (int i = 0; i < requests; ++i) {
      std::promise<void> answered;
      {
        std::lock_guard lock(mutex_);
        answered_ = &answered;
      }
      curl_multi_wakeup(multi_.get());
      answered.get_future().wait();
    }
    return seconds_since(start) / requests;
  }

 private:
  void run() {
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        if (answered_ && !in_flight_) {
          body_.clear();
          curl_multi_add_handle(multi_.get(), easy_.get());
          in_flight_ = true;
        }
      }
      int running = 0;
      curl_multi_perform(multi_.get(), &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_.get(), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        curl_multi_remove_handle(multi_.get(), easy_.get());
        std::promise<void>* answered;
        {
          std::lock_guard lock(mutex_);
          answered = std::exchange(answered_, nullptr);
          in_flight_ = false;
        }
        answered->set_value();
      }
      curl_multi_poll(multi_.get(), nullptr, 0, 60'000, nullptr);
    }
    if (in_flight_) curl_multi_remove_handle(multi_.get(), easy_.get());
  }

  CurlMulti multi_;
  CurlEasy easy_;
  std::string body_;
  std::mutex mutex_;
  std::promise<void>* answered_ = nullptr;  // the request asked for, until answered
  bool in_flight_ = false;                  // only the network thread touches it
  bool stopping_ = false;
  std::thread network_;
};

double bare_multi_run(const std::string& url, int requests, int window) {
  CurlMulti multi(curl_multi_init());
  std::vector<CurlEasy> handles;
  std::vector<std::string> bodies(window);
  int started = 0;
  auto start_one = [&](CURL* h) {
    ++started;
    curl_multi_remove_handle(multi.get(), h);
    curl_multi_add_handle(multi.get(), h);
  };
  auto start = Clock::now();
  for (int i = 0; i < window && started < requests; ++i) {
    CurlEasy& h = handles.emplace_back(curl_easy_init());
    curl_easy_setopt(h.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, keep_body);
    curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, &bodies[i]);
    start_one(h.get());
  }
  int done = 0;
  while (done < requests) {
    int running = 0;
    curl_multi_perform(multi.get(), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      ++done;
      CURL* h = msg->easy_handle;
      if (started < requests) {
        start_one(h);
      } else {
        curl_multi_remove_handle(multi.get(), h);
      }
    }
    if (done < requests) curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
  }
  double elapsed = seconds_since(start);
  for (CurlEasy& h : handles) curl_multi_remove_handle(multi.get(), h.get());
  return elapsed / requests;
}

}  // namespace

int main() {
  curl_global_ready();
  LoopbackServer server;
  server.on("/small", [](const RecordedRequest&) {
    return RawResponse::text(200, "{\"ok\":true,\"n\":1}", "application/json");
  });
  std::string url_text = server.url("/small");
  Url url = std::move(Url::parse(url_text).value());
  auto client = std::move(HttpClient::create(nullptr).value());
  BareEasy bare(url_text);
  BareOnNetworkThread floor(url_text);

  // Warm up: connections open on every side.
  client_run(*client, url, 10, 1);
  bare.run(10);
  floor.run(10);

  std::vector<double> ours, theirs, floors;
  for (int i = 0; i < kRuns; ++i) {
    ours.push_back(client_latency(*client, url, kLatencyRequests));
    theirs.push_back(bare.run(kLatencyRequests));
    floors.push_back(floor.run(kLatencyRequests));
  }
  double ours_latency = median(ours), bare_latency = median(theirs);
  double floor_latency = median(floors);
  std::printf("small GET latency, reused connection (median of %d runs of %d):\n", kRuns,
              kLatencyRequests);
  std::printf("  client %.1f us, bare libcurl easy %.1f us, ratio %.2f\n", ours_latency * 1e6,
              bare_latency * 1e6, ours_latency / bare_latency);
  std::printf("  floor: bare libcurl on a network thread %.1f us, %.2f x bare easy; "
              "client %.2f x floor\n",
              floor_latency * 1e6, floor_latency / bare_latency, ours_latency / floor_latency);
  std::printf("goal | HTTP client alone, small GET, vs bare libcurl easy | %.1f us vs %.1f us "
              "(floor %.2f\u00d7) | \u2264 1.3\u00d7 | %.2f\u00d7\n",
              ours_latency * 1e6, bare_latency * 1e6, floor_latency / bare_latency,
              ours_latency / bare_latency);

  ours.clear();
  theirs.clear();
  for (int i = 0; i < kThroughputRuns; ++i) {
    ours.push_back(client_run(*client, url, kThroughputRequests, kInFlight));
    theirs.push_back(bare_multi_run(url_text, kThroughputRequests, kInFlight));
  }
  double ours_each = median(ours), bare_each = median(theirs);
  std::printf("throughput, %d in flight (median of %d runs of %d):\n", kInFlight, kThroughputRuns,
              kThroughputRequests);
  std::printf("  client %.0f req/s, bare libcurl multi %.0f req/s, ratio %.2f (target >= 0.80)\n",
              1 / ours_each, 1 / bare_each, bare_each / ours_each);
  return 0;
}
