// Bridge figures from a real window, each beside its floor from the same
// run: the sequential round trip of a trivial command (timed where calls
// arrive in the host, and in the page beside a bare request of the app's
// scheme), 1,000 calls in flight answered at once and later, and a 4 MiB
// result from host to page beside the page's own fetch of the same text; and
// a turn's big batch (10,000 small calls, median of 5; 60 answers of 4 MiB)
// beside the same calls made apart, with the page's worst frame gap during
// each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frontend_assets.h"
#include "host/app_builder.h"
#include "host/native_backend.h"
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
  } else if (call.command == "ping_later") {
    auto resolver = std::make_shared<tavlora::host::Resolver>(std::move(call.resolver));
    app.executor().post([resolver] { resolver->resolve(std::string("null")); });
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
    const auto figure = [&](const char* name) { return figures[name].get<double>(); };
    const double p50 = gaps[gaps.size() / 2];
    std::printf("bridge round trip, sequential: p50 %.3f ms, p90 %.3f ms (%zu calls)\n", p50,
                gaps[gaps.size() * 9 / 10], gaps.size());
    std::printf("bridge round trip, page-timed mean: %.3f ms; a bare request of the app's scheme: "
                "%.3f ms\n",
                figure("ping_mean_ms"), figure("bare_mean_ms"));
    std::printf("bridge throughput, 1,000 in flight: %.0f calls/s answered at once, %.0f answered "
                "later (median of 5 samples of 20 rounds)\n",
                figure("calls_per_second"), figure("later_calls_per_second"));
    std::printf("bridge requests per 1,000 calls in flight: %.1f answered at once, %.1f answered "
                "later\n",
                figure("requests_per_round"), figure("later_requests_per_round"));
    std::printf("bridge 4 MiB result host to page: %.1f ms (median of 7); the page's own fetch and "
                "parse of it: %.1f ms\n",
                figure("large_ms"), figure("large_floor_ms"));
    std::printf("goal | 4 MiB result host → page (median of 7) | %.1f ms (floor %.1f ms) | "
                "≤ 60 ms | %.2f× floor\n",
                figure("large_ms"), figure("large_floor_ms"),
                figure("large_ms") / figure("large_floor_ms"));
    std::printf("goal | bridge sequential round trip p50 | %.3f ms | ≤ 0.30 ms | %.2f× a bare "
                "request (page-timed means)\n",
                p50, figure("ping_mean_ms") / figure("bare_mean_ms"));
    // A call that answers later would cost a request of its own to fetch
    // its answer; the calls of a round take the round's own.
    std::printf("goal | calls that answer later, 1,000 in flight: requests beyond the answered-at-"
                "once round | %.1f | 0 | %.2f× the rate of calls answered at once\n",
                figure("later_requests_per_round") - figure("requests_per_round"),
                figure("later_calls_per_second") / figure("calls_per_second"));
    // A turn's big batch beside the same calls made apart; the frame gaps
    // are the longest the page's main thread went without drawing.
    struct Shape {
      const char* what;
      const char* apart;
      const char* name;
    };
    for (const Shape shape : {Shape{"10,000 small calls in one turn", "in turns of 100", "small"},
                              Shape{"60 answers of 4 MiB in one turn", "as 60 separate calls",
                                    "large"}}) {
      const std::string name = shape.name;
      const double turn = figure((name + "_turn_ms").c_str());
      const double apart = figure((name + "_apart_ms").c_str());
      std::printf("bridge %s: %.0f ms, worst frame gap %.0f ms; %s: %.0f ms, worst frame gap "
                  "%.0f ms\n",
                  shape.what, turn, figure((name + "_turn_gap_ms").c_str()), shape.apart, apart,
                  figure((name + "_apart_gap_ms").c_str()));
      std::printf("goal | %s | %.0f ms (%s %.0f ms) | ≤ 1.2× | %.2f× the calls made apart\n",
                  shape.what, turn, shape.apart, apart, turn / apart);
    }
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
  tavlora::host::AppBuilder builder(tavlora::host::native_backend());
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
