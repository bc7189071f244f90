// A server call through the real window: the page's api_request (bridge,
// dispatch, worker, network thread, the answer's JSON, back to the page)
// next to the page's own fetch + JSON.parse of the same URL on the same
// loopback server. The page times both sides, interleaved; this program
// serves, hands the page the server's address and prints what it reports.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend_assets.h"
#include "host/app_builder.h"
#include "host/native_backend.h"
#include "host/plugins/window_state_plugin.h"
#include "lib/app_context.h"
#include "lib/dispatch_command.h"
#include "lib/setup_app.h"
#include "loopback_server.h"

namespace {

using tavlora::loopback::RawResponse;
using tavlora::loopback::RecordedRequest;

// A page of a server's list, about 5 MB: records with texts, numbers,
// flags, nulls and nested objects, as the school's lists send them.
std::string five_megabyte_list() {
  std::string results;
  int count = 0;
  for (; results.size() < 5'000'000; ++count) {
    if (count) results += ',';
    const std::string n = std::to_string(count);
    results += R"({"id":)" + n + R"(,"admission_number":"ADM-)" + n +
               R"(","first_name":"Élodie","last_name":"Student )" + n +
               R"(","email":"student)" + n + R"(@school.example","balance":)" +
               std::to_string(count % 1000) + R"(.25,"is_active":true,"archived_at":null,)" +
               R"("class":{"id":)" + std::to_string(count % 40) +
               R"(,"name":"Grade 7 \u2013 B","level":7},"subjects":[1,2,3,5,8]})";
  }
  return R"({"count":)" + std::to_string(count) + R"(,"next":null,"previous":null,"results":[)" +
         results + "]}";
}

// The page's origin is the app's own scheme: its fetches are cross-origin.
RawResponse json_answer(std::string body) {
  auto answer = RawResponse::text(200, std::move(body), "application/json");
  answer.header_lines.push_back("Access-Control-Allow-Origin: *");
  answer.header_lines.push_back("Cache-Control: no-store");
  return answer;
}

void report(const nlohmann::json& figures) {
  if (figures.contains("error")) {
    std::printf("window api bench failed: %s\n", figures["error"].dump().c_str());
    std::exit(1);
  }
  for (const auto& row : figures["rows"]) {
    const double host = row["host_ms"], page = row["fetch_ms"], ratio = row["ratio"];
    std::printf("through the window, %s: api_request %.2f ms, page fetch %.2f ms, ratio %.2f "
                "(median of %d interleaved pairs; pair ratios %.2f to %.2f, middle half %.2f "
                "to %.2f)\n",
                row["name"].get<std::string>().c_str(), host, page, ratio, row["pairs"].get<int>(),
                row["ratio_min"].get<double>(), row["ratio_max"].get<double>(),
                row["ratio_p25"].get<double>(), row["ratio_p75"].get<double>());
    std::printf("goal | through the real window, %s: api_request vs the page's fetch | %.2f ms vs "
                "%.2f ms | ≤ %s× | %.2f×\n",
                row["name"].get<std::string>().c_str(), host, page,
                row["goal"].get<std::string>().c_str(), ratio);
  }
  std::fflush(stdout);
}

}  // namespace

int main() {
  tavlora::loopback::LoopbackServer server;
  const std::string small = R"({"id":7,"name":"Grade 7 \u2013 B","level":7,"is_active":true})";
  const std::string large = five_megabyte_list();
  server.on("/api/v1/small/", [&](const RecordedRequest&) { return json_answer(small); });
  server.on("/api/v1/large/", [&](const RecordedRequest&) { return json_answer(large); });
  const std::string base_url = server.url("/api/v1/");

  tavlora::host::AppBuilder builder(tavlora::host::native_backend());
  builder.plugin(tavlora::host::window_state_plugin())
      .setup(tavlora::setup_app)
      .invoke_handler([&](tavlora::host::App& app, tavlora::host::Invoke& call) {
        if (call.command == "bench_server") {
          call.resolver.resolve(nlohmann::json(base_url));
        } else if (call.command == "report") {
          report(std::get<nlohmann::json>(call.payload));
          call.resolver.resolve(std::string("null"));
          app.exit();
        } else {
          return tavlora::dispatch_command(app, call);
        }
        return true;
      });
  auto built = builder.build(tavlora::create_app_context(tavlora::embedded::frontend_assets()));
  if (!built) {
    std::fprintf(stderr, "%s\n", built.error().c_str());
    return 1;
  }
  return built->run({}) ? 0 : 1;
}
