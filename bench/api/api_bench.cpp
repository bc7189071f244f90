// api_request against the loopback server next to bare libcurl on the same
// server, and the conversion of large bodies. Prints figures; asserts none.
#include <curl/curl.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <future>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "api/api_request.h"
#include "api/api_state.h"
#include "api/response_conversion.h"
#include "loopback_server.h"
#include "support/base64.h"
#include "support/json.h"
#include "support/thread_pool.h"

namespace {

using namespace tavlora;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU seconds of every thread of the process (the loopback server's too):
// steadier than the wall clock when other work shares the machine.
double process_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::size_t ignore_body(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// Runs `total` calls of `path` with at most `in_flight` at once; gives the
// seconds taken.
double run_api_calls(const std::shared_ptr<api::ApiState>& state, Executor& pool, int total,
                     int in_flight, const std::string& path = "small/") {
  std::mutex mutex;
  std::condition_variable changed;
  int started = 0, finished = 0, failed = 0;
  const auto start = Clock::now();
  std::function<void()> launch = [&] {
    api::ApiRequest req;
    req.method = "GET";
    req.path = path;
    // As the host does: the call starts on a worker.
    pool.post([&, req = std::move(req)]() mutable {
      api::api_request(state, std::move(req), pool, [&](Result<std::string> result) {
        std::lock_guard lock(mutex);
        if (!result) ++failed;
        ++finished;
        if (started < total) {
          ++started;
          launch();
        }
        // The bench thread only waits for the last: waking it for every
        // answer would time the harness, not the call.
        if (finished == total) changed.notify_all();
      });
    });
  };
  {
    std::lock_guard lock(mutex);
    for (; started < std::min(total, in_flight);) {
      ++started;
      launch();
    }
  }
  std::unique_lock lock(mutex);
  changed.wait(lock, [&] { return finished == total; });
  if (failed) std::printf("  (%d calls failed)\n", failed);
  return seconds_since(start);
}

// The HTTP client alone, one request after the other: the floor that
// api_request builds on.
double run_client_serial(net::HttpClient& client, const std::string& url, int total) {
  const auto parsed = *net::Url::parse(url);
  const auto start = Clock::now();
  for (int i = 0; i < total; ++i) {
    std::promise<void> answered;
    client.send(net::HttpRequest("GET", parsed),
                [&](Expected<net::HttpResponse, net::HttpError>) { answered.set_value(); });
    answered.get_future().wait();
  }
  return seconds_since(start);
}

double run_bare_curl_serial(const std::string& url, int total) {
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, ignore_body);
  const auto start = Clock::now();
  for (int i = 0; i < total; ++i) curl_easy_perform(easy);
  const double taken = seconds_since(start);
  curl_easy_cleanup(easy);
  return taken;
}

double run_bare_curl_multi(const std::string& url, int total, int in_flight) {
  CURLM* multi = curl_multi_init();
  std::vector<CURL*> handles;
  int started = 0, finished = 0;
  const auto start = Clock::now();
  for (int i = 0; i < in_flight && started < total; ++i, ++started) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, ignore_body);
    handles.push_back(easy);
    curl_multi_add_handle(multi, easy);
  }
  while (finished < total) {
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      ++finished;
      CURL* easy = message->easy_handle;
      curl_multi_remove_handle(multi, easy);
      if (started < total) {
        ++started;
        curl_multi_add_handle(multi, easy);
      }
    }
    if (finished < total) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  const double taken = seconds_since(start);
  for (CURL* easy : handles) curl_easy_cleanup(easy);
  curl_multi_cleanup(multi);
  return taken;
}

std::string random_bytes(std::size_t size) {
  std::mt19937_64 random(7);
  std::string bytes(size, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// Records as a server lists them, keys in declaration order, appended to
// `body` until it holds `size` bytes.
void append_records(std::string& body, std::size_t size) {
  body += '[';
  for (int i = 0; body.size() < size; ++i) {
    if (i) body += ',';
    body += R"({"id":)" + std::to_string(i) +
            R"(,"name":"Student \u00e9 )" + std::to_string(i) +
            R"(","grade":)" + std::to_string(i % 100) + R"(.5,"active":true,"tags":["a","b"]})";
  }
  body += ']';
}

std::string json_body(std::size_t size) {
  std::string body;
  append_records(body, size);
  return body;
}

long max_rss_kilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Run in a process of its own, so that nothing else lifts its high-water
// mark: builds a JSON body of `size` bytes, writes the answer from it as
// api_request does, and prints the body's size and the peak memory (kB)
// before and after. `wrapped` puts the records in an object whose keys come
// out of order, which the writer must reorder: the costliest shape.
int measure_answer_peak(std::size_t size, bool wrapped) {
  std::string body;
  body.reserve(size + (1 << 16));
  if (wrapped) body += R"({"results":)";
  append_records(body, size);
  if (wrapped) body += R"(,"count":1})";
  const long before = max_rss_kilobytes();
  const std::size_t body_size = body.size();
  // As api_request does: the body converted, dropped, and the answer
  // written around the data.
  const api::ApiResponse response{200, {{"content-type", "application/json"}},
                                  api::convert_response_body(body, "application/json")};
  std::string().swap(body);
  const std::string answer = api::serialize_api_response(response);
  std::printf("%zu %ld %ld %zu\n", body_size, before, max_rss_kilobytes(), answer.size());
  return 0;
}

struct AnswerPeak {
  double body_bytes = 0, before = 0, after = 0;  // peaks in bytes
};

AnswerPeak answer_peak(std::size_t size, bool wrapped) {
  const std::string command = std::filesystem::read_symlink("/proc/self/exe").string() + " --answer-peak " +
                              std::to_string(size) + (wrapped ? " wrapped" : " plain");
  AnswerPeak peak;
  if (FILE* child = popen(command.c_str(), "r")) {
    long before = 0, after = 0;
    std::size_t body = 0, answer = 0;
    if (std::fscanf(child, "%zu %ld %ld %zu", &body, &before, &after, &answer) == 4)
      peak = {double(body), before * 1024.0, after * 1024.0};
    pclose(child);
  }
  return peak;
}

struct Spread {
  double median, low, high;
};

Spread spread_of(std::vector<double> ratios) {
  std::sort(ratios.begin(), ratios.end());
  return {ratios[ratios.size() / 2], ratios.front(), ratios.back()};
}

void print_goal(const char* measure, const std::string& now, const char* goal, Spread ratio) {
  std::printf("goal | %s | %s | %s | %.2fx (%.2f-%.2f over runs)\n", measure, now.c_str(), goal,
              ratio.median, ratio.low, ratio.high);
}

std::string format(const char* pattern, double a, double b) {
  char text[128];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

// api_request next to bare libcurl on the same loopback server, runs of the
// two side by side, with the state's folder (and so its cookie file) in the
// temp folder on disk.
void compare_with_curl(loopback::LoopbackServer& server) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("tavlora-api-bench-" + std::to_string(std::random_device{}()));
  auto state = api::ApiState::create(folder, "org.tavlora.desktop");
  if (!state) {
    std::printf("ApiState: %s\n", state.error().c_str());
    return;
  }
  (void)api::set_api_base_url(**state, server.url("/api/v1/"));
  ThreadPool pool(4);
  const std::string url = server.url("/api/v1/small/");
  constexpr int kRuns = 7;

  run_api_calls(*state, pool, 200, 1);  // warm the connection
  run_bare_curl_serial(url, 200);
  constexpr int serial = 1000;
  std::vector<double> ratios, over_client, client_over_curl, api_us, curl_us, client_us, cpu_ratios;
  for (int run = 0; run < kRuns; ++run) {
    double cpu = process_cpu_seconds();
    const double api = run_api_calls(*state, pool, serial, 1);
    const double api_cpu = process_cpu_seconds() - cpu;
    cpu = process_cpu_seconds();
    const double curl = run_bare_curl_serial(url, serial);
    cpu_ratios.push_back(api_cpu / (process_cpu_seconds() - cpu));
    const double client = run_client_serial(*(*state)->client, url, serial);
    ratios.push_back(api / curl);
    over_client.push_back(api / client);
    client_over_curl.push_back(client / curl);
    api_us.push_back(api / serial * 1e6);
    curl_us.push_back(curl / serial * 1e6);
    client_us.push_back(client / serial * 1e6);
  }
  const Spread cpu_ratio = spread_of(cpu_ratios);
  std::printf("  CPU time per call (all threads, server included), api_request over bare libcurl: "
              "%.2fx (%.2f-%.2f)\n",
              cpu_ratio.median, cpu_ratio.low, cpu_ratio.high);
  const Spread client_ratio = spread_of(over_client);
  const Spread floor_ratio = spread_of(client_over_curl);
  std::printf("  floor: the HTTP client alone %.1f us = %.2fx bare libcurl (%.2f-%.2f); "
              "api_request over it %.2fx (%.2f-%.2f)\n",
              spread_of(client_us).median, floor_ratio.median, floor_ratio.low, floor_ratio.high,
              client_ratio.median, client_ratio.low, client_ratio.high);
  print_goal("api_request small GET, no Set-Cookie, cookie file on disk, vs bare libcurl easy",
             format("%.1f us vs %.1f us", spread_of(api_us).median, spread_of(curl_us).median),
             "<= 1.3x", spread_of(ratios));

  // Throughput ratios: api_request's calls per second over bare curl's.
  auto in_flight = [&](const char* measure, const std::string& path, const char* goal) {
    constexpr int many = 256 * 16;
    std::vector<double> rate_ratios, api_rate, curl_rate;
    for (int run = 0; run < kRuns; ++run) {
      const double api = run_api_calls(*state, pool, many, 256, path);
      const double curl = run_bare_curl_multi(server.url("/api/v1/" + path), many, 256);
      rate_ratios.push_back(curl / api);
      api_rate.push_back(many / api);
      curl_rate.push_back(many / curl);
    }
    print_goal(measure,
               format("%.0f/s vs %.0f/s", spread_of(api_rate).median, spread_of(curl_rate).median),
               goal, spread_of(rate_ratios));
  };
  in_flight("256 api_requests in flight, no Set-Cookie, disk, vs bare curl multi", "small/",
            ">= 0.8x");
  in_flight("256 in flight, every answer sets a cookie, disk, vs bare curl multi", "cookie/",
            ">= 0.5x");
  state->reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--answer-peak")
    return measure_answer_peak(std::stoul(argv[2]), std::string_view(argv[3]) == "wrapped");
  curl_global_init(CURL_GLOBAL_DEFAULT);
  loopback::LoopbackServer server;
  server.otherwise([](const loopback::RecordedRequest&) {
    return loopback::RawResponse::text(200, R"({"id":1,"name":"small"})", "application/json");
  });
  // A persistent cookie of a new value on every answer: every call changes
  // what the cookie file holds.
  std::atomic<unsigned long> cookie_values{0};
  server.on("/api/v1/cookie/", [&](const loopback::RecordedRequest&) {
    auto response =
        loopback::RawResponse::text(200, R"({"id":1,"name":"small"})", "application/json");
    response.header_lines.push_back("Set-Cookie: visit=" + std::to_string(cookie_values++) +
                                    "; Max-Age=3600; Path=/");
    return response;
  });
  compare_with_curl(server);

  const std::string binary = random_bytes(10 << 20);
  // Best of five: the first run also pays for faulting in fresh pages.
  double encode = 1e9, convert = 1e9;
  std::string encoded;
  std::string data;
  for (int run = 0; run < 5; ++run) {
    auto start = Clock::now();
    std::string fresh;
    append_base64(fresh, binary);
    encoded = std::move(fresh);
    encode = std::min(encode, seconds_since(start));
    start = Clock::now();
    data = api::convert_response_body(binary, "application/pdf");
    convert = std::min(convert, seconds_since(start));
  }
  std::printf("10 MB binary body: base64 %.2f GB/s (target >= 1.5 GB/s), whole conversion %.0f MB/s\n",
              binary.size() / encode / 1e9, binary.size() / convert / 1e6);

  // The body written into the answer text as api_request writes it, next
  // to copying the body alone (no conversion can beat the copy) and to
  // the reader's tree written out (what the answer cost before).
  const std::string json = json_body(5 << 20);
  const api::TextPairs headers = {{"content-type", "application/json"}};
  std::vector<double> writes;
  double copy = 1e9;
  std::size_t written = 0;
  for (int run = 0; run < 7; ++run) {
    auto start = Clock::now();
    written = api::serialize_api_response(
                  {200, headers, api::convert_response_body(json, "application/json")})
                  .size();
    writes.push_back(seconds_since(start));
    start = Clock::now();
    std::string copied(json);
    copy = std::min(copy, seconds_since(start));
    if (copied.size() != json.size()) return 1;
  }
  std::sort(writes.begin(), writes.end());
  double tree = 1e9;
  std::size_t through_tree = 0;
  for (int run = 0; run < 3; ++run) {
    const auto start = Clock::now();
    through_tree = write_json(*parse_json_strict(json)).size();
    tree = std::min(tree, seconds_since(start));
  }
  const double megabytes = json.size() / 1e6;
  std::printf("5 MB JSON body into the answer: %.0f MB/s best, %.0f median, %.0f worst of 7 (%zu bytes out); "
              "copying the body %.0f MB/s; through a tree %.0f MB/s best of 3 (%zu bytes)\n",
              megabytes / writes.front(), megabytes / writes[3], megabytes / writes.back(), written,
              megabytes / copy, megabytes / tree, through_tree);
  std::printf("goal | 5 MB JSON answer: parse + exact write | %.0f MB/s | >= 300 MB/s | %.2fx the goal\n",
              megabytes / writes[3], megabytes / writes[3] / 300);

  for (const bool wrapped : {false, true}) {
    const AnswerPeak peak = answer_peak(100'000'000, wrapped);
    if (peak.body_bytes == 0) {
      std::printf("100 MB JSON answer: the measuring process failed\n");
      continue;
    }
    const char* shape = wrapped ? "records in an object out of key order" : "array of records";
    std::printf("100 MB JSON answer (%s): peak %.0f MB = %.2fx the body; with the body alone %.2fx\n", shape,
                peak.after / 1e6, peak.after / peak.body_bytes, peak.before / peak.body_bytes);
    std::printf("goal | 100 MB JSON answer (%s): peak memory | %.2fx the body | <= 4x | %.2fx the goal\n", shape,
                peak.after / peak.body_bytes, peak.after / peak.body_bytes / 4);
  }
  curl_global_cleanup();
  return encoded.empty() || data.empty();
}
