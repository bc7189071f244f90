// The cookie jar with 1,000 cookies: saving and loading the cookie file, and
// choosing the cookies (the Cookie header) for one URL.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "api/cookie_file.h"
#include "api/cookie_file_format.h"
#include "support/whole_file.h"

using namespace tavlora;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kCookies = 1000;

struct Figures {
  double median_us, p95_us;
};

// Sorts a copy and reads the median at index n/2 and p95 at n*95/100: with 200 times these are
// indices 100 and 190; a single time gives both as that time.
Figures figures_of(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times[times.size() * 95 / 100]};
}

// Each round is timed on its own in microseconds on the steady clock, so `rounds` samples feed the
// median and p95.
Figures measure(int rounds, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    auto start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  return figures_of(std::move(times));
}

// A target of 0: none is set.
void report(const char* what, Figures f, double target_us = 0) {
  std::printf("%-44s median %9.2f us   p95 %9.2f us", what, f.median_us, f.p95_us);
  // Only a positive target prints the target column, and MISSED appears when the median is not
  // below it.
  if (target_us > 0) {
    std::printf("   target < %.0f us%s", target_us, f.median_us < target_us ? "" : "   MISSED");
  }
  std::printf("\n");
}

// Dereferences the parse result directly, so every text passed here must parse.
net::Url url(std::string_view text) { return *net::Url::parse(text); }

// 1,000 persistent cookies over 100 sites, ten each, as a long-lived
// profile might hold them.
std::shared_ptr<api::CookieJar> spread_jar() {
  auto jar = std::make_shared<api::CookieJar>();
  // 100 hosts www0 to www99, each given cookie0 to cookie9 in one response, so names repeat across
  // sites but never within one host.
  for (int site = 0; site < kCookies / 10; ++site) {
    std::vector<std::string> headers;
    for (int i = 0; i < 10; ++i) {
      headers.push_back("cookie" + std::to_string(i) + "=" + std::string(32, 'v') +
                        "; Path=/; Max-Age=86400; HttpOnly; SameSite=Lax");
    }
    jar->store_response_cookies(
        headers, url("https://www" + std::to_string(site) + ".example.com/api/v1/x"));
  }
  return jar;
}

// 1,000 cookies of one host, all of which apply.
std::shared_ptr<api::CookieJar> one_host_jar() {
  auto jar = std::make_shared<api::CookieJar>();
  std::vector<std::string> headers;
  // Names c0 to c999 are distinct and all go to one host in a single store call.
  for (int i = 0; i < kCookies; ++i) {
    headers.push_back("c" + std::to_string(i) + "=" + std::string(32, 'v') + "; Max-Age=86400");
  }
  jar->store_response_cookies(headers, url("http://127.0.0.1:8000/"));
  return jar;
}

}  // namespace

int main() {
  // mkdtemp rewrites the XXXXXX in place, so the pattern has to be a writable array, not a string
  // literal.
  char pattern[] = "/tmp/tavlora-cookie-bench-XXXXXX";
  std::filesystem::path folder = ::mkdtemp(pattern);
  std::filesystem::path file = folder / "cookies.json";

  auto jar = spread_jar();
  std::printf("cookie jar, %d cookies\n", kCookies);
  // The floor: the same bytes put in place by the same write, sync and
  // rename. Rounds of the two alternate, so both meet the same disk.
  std::string text;
  // The text is built once here so that the floor writes the same bytes the save would.
  jar->with_store([&](api::CookieStore& store) { text = api::cookie_file_text(store, api::utc_now()); });
  std::vector<double> save_times, floor_times;
  // Each round takes one save and one floor sample in turn (measure(1, ...) returns that single
  // time as its median), and the 200 samples of each are summarised together afterwards.
  for (int round = 0; round < 200; ++round) {
    save_times.push_back(measure(1, [&] { (void)api::save_cookies(*jar, file); }).median_us);
    floor_times.push_back(
        measure(1, [&] { (void)replace_whole_file(folder / "floor.json", text, 0600); }).median_us);
  }
  const Figures save = figures_of(save_times), floor = figures_of(floor_times);
  report("save_cookies (text, write, data sync, rename)", save, 2000);
  report("  floor: replacing a file of those bytes", floor);
  report("  building the text", measure(200, [&] {
           jar->with_store([&](api::CookieStore& store) {
             text = api::cookie_file_text(store, api::utc_now());
           });
         }));
  // The last figure is the median over the 2 ms goal: a 1,500 us save prints 0.75x.
  std::printf("goal | save of 1,000 cookies (disk; floor %.2f ms) | %.2f ms (p95 %.2f) | < 2 ms | %.2fx\n",
              floor.median_us / 1000, save.median_us / 1000, save.p95_us / 1000,
              save.median_us / 2000);
  std::printf("  file size %ju bytes\n", static_cast<std::uintmax_t>(std::filesystem::file_size(file)));
  report("load_cookie_jar", measure(200, [&] { (void)api::load_cookie_jar(file); }));

  net::Url one_site = url("https://www42.example.com/api/v1/users/");
  // www42 is one of the hundred sites, so ten of the stored cookies match it.
  report("cookie_header, 10 of 1,000 apply", measure(20000, [&] { (void)jar->cookie_header(one_site); }),
         50);
  report("find_csrf_token, none of 1,000 named so",
         measure(20000, [&] { (void)jar->find_csrf_token(one_site); }), 50);
  auto crowded = one_host_jar();
  net::Url host = url("http://127.0.0.1:8000/api/v1/");
  report("cookie_header, all 1,000 apply", measure(5000, [&] { (void)crowded->cookie_header(host); }),
         50);

  // Removes the temporary folder together with cookies.json and floor.json.
  std::filesystem::remove_all(folder);
  return 0;
}
