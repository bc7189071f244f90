// Host events reach the page through the bridge's listen and emit.
#include <gtest/gtest.h>

#include "harness/app_case.h"

namespace tavlora::e2e {
namespace {

using nlohmann::json;

TEST(Events, PageHearsWhatItEmitsUntilItUnlistens) {
  AppCase app;
  const json payload = {{"text", "hello"}, {"n", 1}};
  app.server().set_plan({{"local",
                          {{"steps",
                            {{{"op", "event_round_trip"},
                              {"name", "round trip"},
                              {"event", "e2e-ping"},
                              {"payload", payload}}}}}}});
  app.launch();
  const auto outcome = app.report("local")["results"]["round trip"];
  ASSERT_TRUE(outcome.contains("resolved")) << outcome.dump();
  const auto& received = outcome["resolved"];
  ASSERT_EQ(received.size(), 1u) << outcome.dump();
  EXPECT_EQ(received[0]["event"], "e2e-ping");
  EXPECT_EQ(received[0]["payload"], payload);
  EXPECT_TRUE(received[0]["id"].is_number()) << outcome.dump();
}

// A navigation that the server answers with no content starts a load but
// never replaces the page; the page keeps its listeners.
TEST(Events, PageKeepsItsListenersWhenANavigationLeavesItInPlace) {
  AppCase app;
  app.server().set_plan({{"local",
                          {{"steps",
                            {{{"op", "stay_after_navigation"},
                              {"name", "stay"},
                              {"event", "e2e-kept"},
                              {"payload", 7}}}}}}});
  app.launch();
  const auto outcome = app.report("local")["results"]["stay"];
  EXPECT_EQ(app.report("local-navigated"), json({{"navigated", "="}}));
  EXPECT_EQ(outcome, json({{"resolved", {7}}})) << outcome.dump();
}

}  // namespace
}  // namespace tavlora::e2e
