// URL parsing speed on the inputs the API bridge meets: absolute URLs, paths
// joined to a base URL, international hosts, and the form-urlencoded query.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "net/url.h"

using tavlora::net::Url;

namespace {

template <class F>
void measure(const char* name, std::size_t bytes_per_round, F&& round) {
  constexpr int kRounds = 200000;
  for (int i = 0; i < kRounds / 10; ++i) round();  // warm-up
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) round();
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  double ns = took.count() * 1e9 / kRounds;
  std::printf("%-34s %8.1f ns/op %8.1f MB/s\n", name, ns,
              bytes_per_round * kRounds / took.count() / 1e6);
}

}  // namespace

int main() {
  const std::vector<std::string> absolute = {
      "http://127.0.0.1:8000/api/v1/students/?page=2&page_size=50",
      "https://school.example.org/api/v1/auth/csrf/",
      "https://user:secret@school.example.org:8443/api/v1/reports/2024/q3.pdf#summary",
      "http://[::1]:8000/api/v1/classes/42/attendance?date=2024-09-01",
  };
  const std::vector<std::string> relative = {
      "auth/csrf/",
      "students/?page=2",
      "../v2/teachers/17/",
      "classes/42/grades?term=1#t",
  };
  auto base = Url::parse("http://127.0.0.1:8000/api/v1/");
  std::size_t abs_bytes = 0, rel_bytes = 0;
  for (auto& s : absolute) abs_bytes += s.size();
  for (auto& s : relative) rel_bytes += s.size();

  std::size_t sink = 0;
  measure("parse absolute (4 URLs)", abs_bytes, [&] {
    for (auto& s : absolute) sink += Url::parse(s)->href().size();
  });
  measure("parse relative to base (4 paths)", rel_bytes, [&] {
    for (auto& s : relative) sink += Url::parse(s, &*base)->href().size();
  });
  const std::string idn = "https://b\u00FCcher.example/\u00E9t\u00E9?q=\u00E9";
  measure("parse with an IDN host", idn.size(), [&] { sink += Url::parse(idn)->href().size(); });
  const std::string value = "Zoë & Jürgen: 100% (a+b=c) ?#/";
  measure("form-urlencode a 30-byte value", value.size(), [&] {
    std::string out;
    tavlora::net::append_form_urlencoded(out, value);
    sink += out.size();
  });
  std::printf("(checksum %zu)\n", sink);
}
