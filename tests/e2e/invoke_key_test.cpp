// A call that carries another key than the process's is dropped: the page
// never hears back, stderr gets one line that does not give the real key
// away, and the bridge keeps working for honest calls.
#include <gtest/gtest.h>

#include <sstream>

#include "bridge_answers.h"
#include "harness/app_case.h"

namespace tavlora::e2e {
namespace {

using nlohmann::json;

std::vector<std::string> lines_mentioning(const std::string& text, const std::string& word) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::string lowered = line;
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lowered.find(word) != std::string::npos) found.push_back(line);
  }
  return found;
}

TEST(InvokeKey, WrongKeyIsLeftUnansweredAndLoggedWithoutTheRealKey) {
  AppCase app;
  const json good_args = {{"baseUrl", "http://example.test/"}};
  app.server().set_plan(
      {{"local",
        {{"steps",
          {{{"op", "invoke_with_wrong_key"}, {"name", "forged"}, {"cmd", "set_api_base_url"},
            {"args", good_args}, {"waitMs", 3000}},
           {{"op", "invoke"}, {"name", "honest"}, {"cmd", "set_api_base_url"},
            {"args", good_args}}}}}}});
  app.launch();
  const auto results = app.report("local")["results"];
  const auto& forged = results["forged"];
  expect_outcome(forged, stays_pending(), "forged");
  expect_outcome(results["honest"], resolves(nullptr), "honest");

  const auto outcome = app.stop();
  const auto real_key = forged.value("realKey", std::string());
  ASSERT_FALSE(real_key.empty()) << forged.dump();
  EXPECT_EQ(outcome.standard_error.find(real_key), std::string::npos)
      << "stderr shows the real key:\n" << outcome.standard_error;
  EXPECT_EQ(lines_mentioning(outcome.standard_error, "key").size(), 1u)
      << outcome.standard_error;
}

}  // namespace
}  // namespace tavlora::e2e
