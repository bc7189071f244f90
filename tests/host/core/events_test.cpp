// Events through the host's core: an event reaches the listeners of the
// pages that listen for it, by their ids, and the host's own listeners;
// from any thread; and a page's listeners go with the page.
#include <gtest/gtest.h>

#include "core_app.h"

namespace tavlora::host::testing {
namespace {

using nlohmann::json;

// Every page of the app's own may call the event commands.
class LocalPages final : public AccessCheck {
 public:
  std::vector<ResolvedCommand> admitting_rows(std::string_view, std::string_view, std::string_view,
                                              const CallOrigin& origin) const override {
    if (!origin.local) return {};
    return {ResolvedCommand{}};
  }
  bool has_app_manifest() const override { return false; }
};

TEST(CoreEvents, AnEventReachesTheListeningPagesAndTheHostListeners) {
  CoreApp core;
  core.builder().access_check(std::make_unique<LocalPages>());
  StandInBackend& backend = core.backend();
  ASSERT_TRUE(core.run([&](App& app) {
    // The page's own listen and emit go through the bridge.
    const auto page = [&](std::string label, std::string key, json args) {
      const auto response = backend.send(core.calls({key}, {args.dump()}, std::move(label)));
      const auto lines = answer_lines(*response);
      return lines.size() == 1 && lines[0].kind == 0 ? lines[0].text : "<refused>";
    };
    EXPECT_EQ(page("main", "plugin:event|listen", {{"event", "ping"}}), "1");
    EXPECT_EQ(page("main", "plugin:event|listen", {{"event", "pong"}}), "2");
    EXPECT_EQ(page("other", "plugin:event|listen", {{"event", "ping"}}), "3");
    std::vector<std::string> heard;
    app.listen("ping", [&](std::string_view payload) { heard.emplace_back(payload); });
    auto& main = backend.windows["main"]->scripts;
    auto& other = backend.windows["other"]->scripts;

    app.emit("ping", R"({"n":1})");
    EXPECT_EQ(main, std::vector<std::string>{
                        R"(window.__TAVLORA__ && window.__TAVLORA__.deliver("ping", {"n":1}, [1]);)"});
    EXPECT_EQ(other, std::vector<std::string>{
                         R"(window.__TAVLORA__ && window.__TAVLORA__.deliver("ping", {"n":1}, [3]);)"});
    EXPECT_EQ(heard, std::vector<std::string>{R"({"n":1})"});

    // From a worker, by way of the main thread.
    app.executor().post([app]() mutable { app.emit("ping", "2"); });
    EXPECT_TRUE(backend.run_until([&] { return heard.size() == 2; }));
    EXPECT_EQ(main.back(), R"(window.__TAVLORA__ && window.__TAVLORA__.deliver("ping", 2, [1]);)");

    // To one page only, not to the host's listeners.
    app.emit_to("other", "ping", "3");
    EXPECT_EQ(other.back(), R"(window.__TAVLORA__ && window.__TAVLORA__.deliver("ping", 3, [3]);)");
    EXPECT_EQ(main.size(), 2u);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(page("main", "plugin:event|emit", {{"event", "pong"}, {"payload", {4}}}), "null");
    EXPECT_EQ(main.back(), R"(window.__TAVLORA__ && window.__TAVLORA__.deliver("pong", [4], [2]);)");

    EXPECT_EQ(page("main", "plugin:event|unlisten", {{"event", "pong"}, {"eventId", 2}}), "null");
    app.emit("pong", "5");
    EXPECT_EQ(main.size(), 3u);
    backend.windows["main"]->events.lock()->page_changed();
    app.emit("ping", "6");
    EXPECT_EQ(main.size(), 3u) << "a new page has no listeners";
    EXPECT_EQ(heard.size(), 3u);
  }).has_value());
}

}  // namespace
}  // namespace tavlora::host::testing
