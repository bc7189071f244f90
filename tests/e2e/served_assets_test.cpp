// The page's own fetch of its files sees what the host serves them as.
#include <gtest/gtest.h>

#include "harness/app_case.h"

namespace tavlora::e2e {
namespace {

using nlohmann::json;

TEST(ServedAssets, ThePagesFetchSeesEachFilesContentType) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"driver.js", "text/javascript"},
      {"index.html", "text/html"},
      // Routes live in the URL's hash; any other path is the page itself.
      {"no/such/file", "text/html"},
  };
  json steps = json::array();
  for (const auto& [path, type] : files)
    steps.push_back({{"op", "fetch_own"}, {"name", path}, {"path", path}});
  AppCase app;
  app.server().set_plan({{"local", {{"steps", steps}}}});
  app.launch();
  const auto results = app.report("local")["results"];
  for (const auto& [path, type] : files) {
    SCOPED_TRACE(path + ": " + results[path].dump());
    ASSERT_TRUE(results[path].contains("resolved"));
    EXPECT_EQ(results[path]["resolved"], json({{"status", 200}, {"contentType", type}}));
  }
}

}  // namespace
}  // namespace tavlora::e2e
