// Bridge figures from a real window: the sequential round trip of a trivial
// command (timed where calls arrive in the host), calls per second with
// 1,000 in flight, and a 4 MiB result from host to page (timed in the page).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frontend_assets.h"
#include "host/app_builder.h"
#include "host/plugins/window_state_plugin.h"
#include "lib/app_context.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Sequential {
  bool timing = false;
  Clock::time_point last;
  std::vector<double> gaps_ms;
};

bool handle(Sequential& sequential, const std::string& blob, tavlora::host::App& app,
            tavlora::host::Invoke& call) {
  const auto now = Clock::now();
  if (call.command == "ping") {
    if (sequential.timing) {
      sequential.gaps_ms.push_back(std::chrono::duration<double, std::milli>(now - sequential.last).count());
      sequential.last = now;
    }
    call.resolver.resolve(std::string("null"));
  } else if (call.command == "sequential_start" || call.command == "sequential_end") {
    sequential.timing = call.command == "sequential_start";
    sequential.last = now;
    call.resolver.resolve(std::string("null"));
  } else if (call.command == "blob") {
    call.resolver.resolve(blob);
  } else if (call.command == "report") {
    auto& gaps = sequential.gaps_ms;
    std::sort(gaps.begin(), gaps.end());
    const auto& figures = std::get<nlohmann::json>(call.payload);
    if (figures.contains("error")) {
      std::printf("bridge bench failed: %s\n", figures["error"].dump().c_str());
      std::exit(1);
    }
    std::printf("bridge round trip, sequential: p50 %.3f ms, p90 %.3f ms (%zu calls)\n",
                gaps[gaps.size() / 2], gaps[gaps.size() * 9 / 10], gaps.size());
    std::printf("bridge throughput, 1,000 in flight: %.0f calls/s (median of 5 samples of 20 rounds)\n",
                figures["calls_per_second"].get<double>());
    std::printf("bridge 4 MiB result host to page: %.1f ms (median of 7)\n",
                figures["large_ms"].get<double>());
    std::fflush(stdout);
    app.exit();
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main() {
  auto sequential = std::make_shared<Sequential>();
  // A JSON string of 4 MiB: what a page gets for a large command result.
  auto blob = std::make_shared<std::string>("\"" + std::string(4 * 1024 * 1024, 'x') + "\"");
  tavlora::host::AppBuilder builder;
  builder.plugin(tavlora::host::window_state_plugin())
      .invoke_handler([sequential, blob](tavlora::host::App& app, tavlora::host::Invoke& call) {
        return handle(*sequential, *blob, app, call);
      });
  auto built = builder.build(tavlora::create_app_context(tavlora::embedded::frontend_assets()));
  if (!built) {
    std::fprintf(stderr, "%s\n", built.error().c_str());
    return 1;
  }
  auto ran = built->run({});
  return ran ? 0 : 1;
}
