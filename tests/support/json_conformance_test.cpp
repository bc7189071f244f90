// The JSONTestSuite parsing cases: y_ must parse, n_ must fail, and the
// implementation-defined i_ cases go the way our strict rules say, for the
// reader and for the one-pass rewriter alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/json.h"

namespace tavlora {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Of the i_ cases only numbers that stay within double range parse
// (underflow gives 0, big integers become doubles); every string with a lone
// surrogate or bad UTF-8, UTF-16 text, a BOM and 500 levels of nesting fail.
const std::set<std::string> kImplementationDefinedThatParse = {
    "i_number_double_huge_neg_exp.json", "i_number_real_underflow.json",
    "i_number_too_big_neg_int.json",     "i_number_too_big_pos_int.json",
    "i_number_very_big_negative_int.json",
};

TEST(JsonConformance, TestSuiteParsingCases) {
  const fs::path folder = fs::path(TAVLORA_TESTDATA_DIR) / "jsontestsuite" / "test_parsing";
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".json") continue;
    const bool should_parse =
        name.starts_with("y_") || (name.starts_with("i_") && kImplementationDefinedThatParse.contains(name));
    const std::string text = read_file(entry.path());
    const auto parsed = parse_json_strict(text);
    EXPECT_EQ(parsed.has_value(), should_parse) << name;
    std::string rewritten;
    const bool rewrote = rewrite_json_strict(rewritten, text).has_value();
    EXPECT_EQ(rewrote, should_parse) << name;
    if (parsed) {
      // What was read writes out and reads back as the same value.
      const std::string written = write_json(*parsed);
      const auto again = parse_json_strict(written);
      ASSERT_TRUE(again) << name;
      EXPECT_EQ(*again, *parsed) << name;
      EXPECT_EQ(rewritten, written) << name;
    }
    ++seen;
  }
  EXPECT_GT(seen, 300);
}

}  // namespace
}  // namespace tavlora
