/*
 * Tests the conversion of an upstream response into the record handed back. convert_response_body
 * turns a body and content type into the data text. That text is parsed JSON written again with
 * sorted keys, a {"raw": ...} object, or a binary marker object carrying base64 and the content
 * type. collect_response_headers, response_header_pair and content_type_text read names and values
 * from a net::HeaderMap. serialize_api_response writes status, headers and data as compact JSON.
 * The binary and raw helpers build the expected marker texts.
 */
#include <gtest/gtest.h>

#include "api/response_conversion.h"

namespace tavlora::api {
namespace {

// The marker objects' texts, for texts that need no escapes.
std::string binary(const std::string& base64, const std::string& content_type) {
  return R"({"__desktopBinary":true,"base64":")" + base64 + R"(","contentType":")" + content_type + R"("})";
}

std::string raw(const std::string& text) { return R"({"raw":")" + text + R"("})"; }

// One input body, its content type, and the exact data text expected back.
struct Classification {
  std::string body;
  std::string content_type;
  std::string data;
};

TEST(ConvertResponseBody, Classifies) {
  // 127 nested arrays is the deepest that still parses; 128 falls back to raw.
  std::string deep127 = std::string(127, '[') + std::string(127, ']');
  std::string deep128 = std::string(128, '[') + std::string(128, ']');
  const Classification cases[] = {
      {"null", "", "null"},
      {"\"s\"", "text/plain", "\"s\""},
      {" \t{\"b\":1,\"a\":2}\r\n", "", R"({"a":2,"b":1})"},
      {"{\"a\":1,\"a\":2}", "application/json", R"({"a":2})"},
      {"[1,2]", "application/pdf", "[1,2]"},
      {"[1.50, 1E2, \"\\u00e9\"]", "", "[1.5,100.0,\"\xC3\xA9\"]"},
      {"1 x", "application/json", raw("1 x")},
      {R"({"b":{"d":1,"c":2},"a":[1,)", "application/json", R"({"raw":"{\"b\":{\"d\":1,\"c\":2},\"a\":[1,"})"},
      {deep127, "", deep127},
      {deep128, "application/json", raw(deep128)},
      {"", "", binary("", "")},
      {"", "application/json", raw("")},
      {"", "text/plain", binary("", "text/plain")},
      {"{oops", "Application/Problem+JSON", raw("{oops")},
      {"{oops", "", raw("{oops")},
      {" {oops", "", binary("IHtvb3Bz", "")},
      {"[oops", "text/plain", binary("W29vcHM=", "text/plain")},
      {"<p>x</p>", "text/html; charset=utf-8", binary("PHA+eDwvcD4=", "text/html; charset=utf-8")},
      {"{\xFF}", "application/json", raw("{\xEF\xBF\xBD}")},
      {"\xEF\xBB\xBF{}", "application/json", raw("\xEF\xBB\xBF{}")},
      {"a", "", binary("YQ==", "")},
      {"ab", "", binary("YWI=", "")},
      {"abc", "", binary("YWJj", "")},
  };
  // Each failure message names both inputs, so one bad case does not hide the others.
  for (const auto& c : cases) {
    EXPECT_EQ(convert_response_body(c.body, c.content_type), c.data) << c.body << " / " << c.content_type;
  }
}

// Appending one field at a time keeps repeated names as separate values.
net::HeaderMap headers_of(std::initializer_list<std::pair<const char*, const char*>> fields) {
  net::HeaderMap map;
  for (const auto& [name, value] : fields) map.append(name, value);
  return map;
}

TEST(ResponseHeaders, ListsEveryValueGroupedByFirstAppearance) {
  const auto map = headers_of({{"Set-Cookie", "a=1"},
                               {"Content-Type", "text/plain"},
                               {"Set-Cookie", "b=2"},
                               {"X-Tab", "a\tb"},
                               {"X-Del", "a\x7f"},
                               {"X-High", "caf\xC3\xA9"},
                               {"Set-Cookie", "c=3"}});
  // Names come out lower-cased, and every value of a name is grouped at that name's first
  // appearance. A tab is kept, but a value with a DEL byte or non-ASCII bytes comes out empty.
  EXPECT_EQ(collect_response_headers(map), (TextPairs{{"set-cookie", "a=1"},
                                                      {"set-cookie", "b=2"},
                                                      {"set-cookie", "c=3"},
                                                      {"content-type", "text/plain"},
                                                      {"x-tab", "a\tb"},
                                                      {"x-del", ""},
                                                      {"x-high", ""}}));
  // An empty map gives an empty list.
  EXPECT_TRUE(collect_response_headers(net::HeaderMap{}).empty());
  // A single pair is lower-cased by name only; the value is left as given.
  EXPECT_EQ(response_header_pair("X-Y", "v"), (std::pair<std::string, std::string>("x-y", "v")));
}

TEST(ResponseHeaders, ContentTypeText) {
  // Only the first Content-Type counts, and its case is kept.
  EXPECT_EQ(content_type_text(headers_of({{"Content-Type", "Text/HTML; charset=UTF-8"},
                                          {"Content-Type", "application/json"}})),
            "Text/HTML; charset=UTF-8");
  // A value with non-ASCII bytes yields an empty string.
  EXPECT_EQ(content_type_text(headers_of({{"Content-Type", "text/\xC3\xA9"}})), "");
  // An empty first value gives "" even though a later one is set, so later values are never
  // consulted.
  EXPECT_EQ(content_type_text(headers_of({{"Content-Type", ""}, {"Content-Type", "text/plain"}})), "");
  EXPECT_EQ(content_type_text(headers_of({})), "");
}

TEST(SerializeApiResponse, CompactInFieldOrder) {
  ApiResponse response;
  response.status = 404;
  response.headers = {{"content-type", "application/json"}, {"x-tab", "a\tb"}};
  response.data = convert_response_body(R"({"z":[1,2.5,"\u0001/é"],"a":{"d":null,"c":true}})", "");
  EXPECT_EQ(serialize_api_response(response),
            "{\"status\":404,\"headers\":[[\"content-type\",\"application/json\"],[\"x-tab\",\"a\\tb\"]],"
            "\"data\":{\"a\":{\"c\":true,\"d\":null},\"z\":[1,2.5,\"\\u0001/\xC3\xA9\"]}}");
  // Cleared headers are written as [], and the marker text goes out as a nested object.
  response.headers.clear();
  response.data = binary("", "");
  EXPECT_EQ(serialize_api_response(response),
            "{\"status\":404,\"headers\":[],\"data\":{\"__desktopBinary\":true,\"base64\":\"\",\"contentType\":\"\"}}");
}

}  // namespace
}  // namespace tavlora::api
