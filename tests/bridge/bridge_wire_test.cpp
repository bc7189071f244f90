#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "host/bridge/bridge_script.h"
#include "host/bridge/bridge_wire.h"

namespace tavlora::host {
namespace {

using nlohmann::json;
using namespace std::string_literals;

TEST(CallKeys, EachKeyIsDecodedOneWay) {
  struct Case {
    std::string encoded;
    std::vector<std::string> keys;
  } cases[] = {
      {"api_request", {"api_request"}},
      {"plugin%3Awindow%7Cshow", {"plugin:window|show"}},
      // A NUL is a byte of the key like any other: it is refused by the
      // access table, not routed still encoded.
      {"plugin%3Awindow%7Cshow%00", {"plugin:window|show\0"s}},
      {"%FF", {"\uFFFD"}},
      {"a%2Cb", {"a,b"}},
      {"set_api_base_url,plugin%3Aapp%7Cversion,", {"set_api_base_url", "plugin:app|version", ""}},
      {"", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_call_keys(c.encoded), c.keys) << c.encoded;
}

std::string nested(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

std::string error_of(const Result<InvokePayload>& payload) {
  return payload ? "<has a payload>" : payload.error();
}

TEST(CallPayloads, EachCallGetsItsArgumentsOrWhyNot) {
  const std::size_t all[] = {0, 1, 2};
  const auto payloads = call_payloads("{\"a\":1}\n\n[1,", false, 3, all);
  ASSERT_EQ(payloads.size(), 3u);
  EXPECT_EQ(std::get<json>(*payloads[0]), json({{"a", 1}}));
  EXPECT_EQ(std::get<json>(*payloads[1]), json::object());
  EXPECT_TRUE(error_of(payloads[2]).starts_with("invalid JSON in the call's arguments: "))
      << error_of(payloads[2]);

  // Only the calls asked for are read: a refused call's text costs nothing.
  const std::size_t second[] = {1};
  const auto one = call_payloads("not json\n{\"b\":2}", false, 2, second);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(std::get<json>(*one[0]), json({{"b", 2}}));
}

TEST(CallPayloads, ALoneCallMayBeFormattedOrBytes) {
  const std::size_t first[] = {0};
  const auto formatted = call_payloads("{\n  \"a\": [1,\n 2]\n}", false, 1, first);
  EXPECT_EQ(std::get<json>(*formatted[0]), json({{"a", {1, 2}}}));

  const auto bytes = call_payloads("\x00\xFF\n"s, true, 1, first);
  EXPECT_EQ(std::get<InvokeBytes>(*bytes[0]), (InvokeBytes{0, 255, 10}));
}

TEST(CallPayloads, ABodyThatDoesNotHoldItsCallsFailsEachOfThem) {
  const std::size_t both[] = {0, 1};
  for (const auto& [body, bytes] : {std::pair{"{}\n{}\n{}", false}, std::pair{"{}", false},
                                    std::pair{"{}\n{}", true}}) {
    for (const auto& payload : call_payloads(body, bytes, 2, both))
      EXPECT_EQ(error_of(payload), "invalid batch of calls") << body;
  }
}

// Arguments deeper than a JSON reader of this kind goes are refused as
// they arrive, so that nothing further on (copies, writers) can run out of
// stack on them.
TEST(CallPayloads, DeepArgumentsAreRefused) {
  const std::size_t first[] = {0};
  EXPECT_TRUE(call_payloads(nested(127), false, 1, first)[0]);
  for (std::size_t depth : {128u, 50'000u}) {
    const auto payload = call_payloads(nested(depth), false, 1, first);
    EXPECT_TRUE(error_of(payload[0]).starts_with("invalid JSON in the call's arguments: "))
        << depth << ": " << error_of(payload[0]);
  }
}

TEST(AnswerLines, AnAnswerStaysOnItsLine) {
  EXPECT_EQ(answer_line_head(0, true), "0 0 ");
  EXPECT_EQ(answer_line_head(12, false), "12 1 ");
  std::string json_text = "{\n  \"a\": \"b\\nc\"\n}";
  keep_on_one_line(json_text);
  EXPECT_EQ(json_text, "{   \"a\": \"b\\nc\" }");
  EXPECT_EQ(json::parse(json_text), json({{"a", "b\nc"}}));
}

// The script's values go into @NAME@ marks in one pass: a value that looks
// like a mark, or like a word of the script, stays as it is.
TEST(BridgeScript, ValuesAreWrittenOnceIntoTheirMarks) {
  for (const std::string key : {"0123456789abcdef0123456789abcdef", "@ANSWERS@", "KEY"}) {
    const std::string script = bridge_script(key);
    EXPECT_NE(script.find("[\"Tavlora-Invoke-Key\"]: \"" + key + "\""), std::string::npos) << key;
    EXPECT_NE(script.find("\"tavlora://localhost/__ipc/call/\""), std::string::npos);
    std::string rest = script;
    rest.erase(rest.find(key), key.size());
    EXPECT_FALSE(std::regex_search(rest, std::regex("@[A-Z]+@"))) << key;
  }
}

}  // namespace
}  // namespace tavlora::host
