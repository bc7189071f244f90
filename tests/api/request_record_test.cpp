/*
 * Tests read_api_request, which turns a parsed JSON value into a request record, or an error text
 * when the value does not fit. A record holds a method and path plus optional query, headers, body
 * and multipart fields. The parameterised suite feeds inputs that must be refused and checks the
 * exact message for each. The other tests check what accepted input yields: null optionals read
 * like absent ones, and the six-element array form reads like the object form. Unknown or
 * differently-cased keys are skipped, list order is kept, and falsy bodies still count as present.
 */
#include <gtest/gtest.h>

#include "api/request_record.h"

namespace tavlora::api {
namespace {

using nlohmann::json;

// One JSON text and the exact error string read_api_request must give for it.
struct Refusal {
  const char* req;
  const char* reason;
};

// Each Refusal value becomes its own test case, reachable through GetParam().
class RequestRecordRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(RequestRecordRefusal, GivesTheReason) {
  // json::parse runs first and would throw on bad syntax, so every req here must be valid JSON and
  // only read_api_request may refuse it.
  const auto read = read_api_request(json::parse(GetParam().req));
  // The ASSERT stops the test before read.error() is reached on a result that holds a value.
  ASSERT_FALSE(read.has_value()) << GetParam().req;
  EXPECT_EQ(read.error(), GetParam().reason);
}

// A wrong-typed field is reported before a missing one, as {"path":5} shows. Keys match
// case-sensitively, so "Method" leaves method missing. A query entry must be an array of exactly
// two strings: lengths 0 and 1 name the tuple size, length 3 asks for fewer elements. A multipart
// element must be a tagged object. The array form needs exactly six elements, and a bad first
// element is reported before the short length, as "[5]" shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestRecordRefusal,
    testing::Values(
        Refusal{"{}", "missing field `method`"},
        Refusal{R"({"method":"GET"})", "missing field `path`"},
        Refusal{R"({"path":5})", "invalid type: integer `5`, expected a string"},
        Refusal{R"({"method":1,"path":2})", "invalid type: integer `1`, expected a string"},
        Refusal{R"({"headers":5,"method":5})", "invalid type: integer `5`, expected a sequence"},
        Refusal{R"({"Method":"GET","path":"x"})", "missing field `method`"},
        Refusal{R"({"method":"GET","path":"x","query":[["a",2]]})",
                "invalid type: integer `2`, expected a string"},
        Refusal{R"({"method":"GET","path":"x","query":[["a"]]})",
                "invalid length 1, expected a tuple of size 2"},
        Refusal{R"({"method":"GET","path":"x","query":[[]]})",
                "invalid length 0, expected a tuple of size 2"},
        Refusal{R"({"method":"GET","path":"x","query":[["a","b","c"]]})",
                "invalid length 3, expected fewer elements in array"},
        Refusal{R"({"method":"GET","path":"x","query":[{}]})",
                "invalid type: map, expected a tuple of size 2"},
        Refusal{R"({"method":"GET","path":"x","query":{}})", "invalid type: map, expected a sequence"},
        Refusal{R"({"method":"GET","path":"x","headers":[[true,"v"]]})",
                "invalid type: boolean `true`, expected a string"},
        Refusal{R"({"method":"GET","path":"x","multipart":{}})",
                "invalid type: map, expected a sequence"},
        Refusal{R"({"method":"GET","path":"x","multipart":[{"kind":"text","name":"a","value":"b"},5]})",
                "invalid type: integer `5`, expected internally tagged enum MultipartPart"},
        Refusal{"null", "invalid type: null, expected struct ApiRequest"},
        Refusal{"\"GET\"", "invalid type: string \"GET\", expected struct ApiRequest"},
        Refusal{"[]", "invalid length 0, expected struct ApiRequest with 6 elements"},
        Refusal{R"(["GET","x"])", "invalid length 2, expected struct ApiRequest with 6 elements"},
        Refusal{"[5]", "invalid type: integer `5`, expected a string"},
        Refusal{R"(["GET","x",null,null,null,null,7])",
                "invalid length 7, expected fewer elements in array"},
        Refusal{R"(["GET","x",5,null,null,null])", "invalid type: integer `5`, expected a sequence"}));

// An empty method is accepted, so the method text is not checked beyond being a string.
TEST(RequestRecord, ObjectWithMethodAndPathOnly) {
  const auto read = read_api_request(json::parse(R"({"method":"","path":"users/"})"));
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->method, "");
  EXPECT_EQ(read->path, "users/");
  // One check over all four optionals fails if any of them was filled.
  EXPECT_FALSE(read->query || read->headers || read->body || read->multipart);
}

// The first plain read is the reference that each of the three other texts must equal field for
// field.
TEST(RequestRecord, NullsArrayFormAndUnknownKeysReadAlike) {
  const auto plain = read_api_request(json::parse(R"({"method":"GET","path":"p"})"));
  ASSERT_TRUE(plain.has_value());
  for (const char* text :
       {R"({"method":"GET","path":"p","query":null,"headers":null,"body":null,"multipart":null})",
        R"(["GET","p",null,null,null,null])",
        R"({"method":"GET","path":"p","other":{"a":[1,2]},"Query":5})"}) {
    const auto read = read_api_request(json::parse(text));
    ASSERT_TRUE(read.has_value()) << text << ": " << read.error();
    // This relies on the record's operator==, so a field left out of that comparison would slip
    // through here.
    EXPECT_EQ(*read, *plain) << text;
  }
}

TEST(RequestRecord, KeepsListsInOrderAndFalsyBodies) {
  const auto read = read_api_request(json::parse(
      R"({"method":"POST","path":"p","query":[["a","1"],["a","2"]],"headers":[],"body":false})"));
  ASSERT_TRUE(read.has_value()) << read.error();
  // The two "a" entries stay separate and in input order, so pairs are never merged by name.
  EXPECT_EQ(*read->query, (TextPairs{{"a", "1"}, {"a", "2"}}));
  ASSERT_TRUE(read->headers);
  // An empty headers array gives a present but empty list, unlike a missing key.
  EXPECT_TRUE(read->headers->empty());
  ASSERT_TRUE(read->body);
  // A false body is held as JSON false, not treated as missing.
  EXPECT_EQ(*read->body, json(false));
  // 0, "" and [] are kept as bodies too: only a missing key or null leaves body empty.
  for (const char* body : {"0", "\"\"", "[]"}) {
    const auto other = read_api_request(json::parse(std::string(R"({"method":"POST","path":"p","body":)") + body + "}"));
    ASSERT_TRUE(other.has_value());
    EXPECT_TRUE(other->body.has_value()) << body;
  }
}

// With a repeated key the test expects PUT, the later of the two values.
TEST(RequestRecord, RepeatedKeyKeepsTheLast) {
  const auto read = read_api_request(json::parse(R"({"method":"GET","path":"p","method":"PUT"})"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->method, "PUT");
}

}  // namespace
}  // namespace tavlora::api
