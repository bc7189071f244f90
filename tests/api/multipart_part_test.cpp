/*
 * Tests read_multipart_part and deserialize_multipart_parts, which turn JSON into MultipartPart
 * values. A part is either an object tagged by "kind" or an array whose first element names the
 * variant. Each refusal gives one fixed message naming the first problem found.
 */
#include <gtest/gtest.h>

#include "api/multipart_part.h"

namespace tavlora::api {
namespace {

using nlohmann::json;

// One refused JSON text and the exact message expected for it.
struct Refusal {
  const char* part;
  std::string reason;
};

class MultipartPartRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(MultipartPartRefusal, GivesTheReason) {
  const auto read = read_multipart_part(json::parse(GetParam().part));
  ASSERT_FALSE(read.has_value()) << GetParam().part;
  EXPECT_EQ(read.error(), GetParam().reason);
}

// Suffixes of the messages for arrays that are too short. Text needs 2 elements after the tag and
// file needs 4.
const std::string text_short = ", expected struct variant MultipartPart::Text with 2 elements";
const std::string file_short = ", expected struct variant MultipartPart::File with 4 elements";

// Key names are exact: "Text" and "data_base64" are not accepted. Messages name the JSON type and
// echo scalar values. For an object where both name and dataBase64 are integers, the dataBase64
// error is the one reported. Too-long arrays get a different message from too-short ones, and
// lengths count the elements after the tag.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultipartPartRefusal,
    testing::Values(
        Refusal{R"({"name":"a","value":"b"})", "missing field `kind`"},
        Refusal{"[]", "missing field `kind`"},
        Refusal{R"({"kind":"Text","name":"a","value":"b"})",
                "unknown variant `Text`, expected `text` or `file`"},
        Refusal{R"({"kind":1})", "invalid type: integer `1`, expected variant identifier"},
        Refusal{R"({"kind":null})", "invalid type: null, expected variant identifier"},
        Refusal{"null", "invalid type: null, expected internally tagged enum MultipartPart"},
        Refusal{"5", "invalid type: integer `5`, expected internally tagged enum MultipartPart"},
        Refusal{R"({"kind":"text"})", "missing field `name`"},
        Refusal{R"({"kind":"text","name":"a"})", "missing field `value`"},
        Refusal{R"({"kind":"file","name":"a","dataBase64":"x"})", "missing field `filename`"},
        Refusal{R"({"kind":"file","name":"a","filename":"b"})", "missing field `dataBase64`"},
        Refusal{R"({"kind":"file","name":"a","filename":"b","data_base64":"x"})",
                "missing field `dataBase64`"},
        Refusal{R"({"kind":"text","name":"a","value":42})",
                "invalid type: integer `42`, expected a string"},
        Refusal{R"({"kind":"text","name":"a","value":1.5})",
                "invalid type: floating point `1.5`, expected a string"},
        Refusal{R"({"kind":"text","name":"a","value":true})",
                "invalid type: boolean `true`, expected a string"},
        Refusal{R"({"kind":"text","name":"a","value":null})", "invalid type: null, expected a string"},
        Refusal{R"({"kind":"text","name":"a","value":[]})", "invalid type: sequence, expected a string"},
        Refusal{R"({"kind":"text","name":"a","value":{}})", "invalid type: map, expected a string"},
        Refusal{R"({"kind":"file","name":"a","filename":"b","dataBase64":"x","mime":5})",
                "invalid type: integer `5`, expected a string"},
        Refusal{R"({"kind":"file","name":1,"filename":"b","dataBase64":2})",
                "invalid type: integer `2`, expected a string"},
        Refusal{R"({"kind":"x","name":5})", "unknown variant `x`, expected `text` or `file`"},
        Refusal{R"(["text"])", "invalid length 0" + text_short},
        Refusal{R"(["text","a"])", "invalid length 1" + text_short},
        Refusal{R"(["text","a","b","x"])", "invalid length 3, expected 2 elements in sequence"},
        Refusal{R"(["text",5])", "invalid type: integer `5`, expected a string"},
        Refusal{R"(["file"])", "invalid length 0" + file_short},
        Refusal{R"(["file","a"])", "invalid length 1" + file_short},
        Refusal{R"(["file","a","b"])", "invalid length 3" + file_short},
        Refusal{R"(["file","a","b","x"])", "invalid length 3" + file_short},
        Refusal{R"(["file","a","b",5])", "invalid type: integer `5`, expected a string"},
        Refusal{R"(["file","a","b",null,"x","x"])", "invalid length 5, expected 4 elements in sequence"}));

// Unknown keys are ignored and key order does not matter. In the array form a file takes name,
// filename, mime and data in that order, and a null mime reads as no mime.
TEST(MultipartPart, ReadsBothShapes) {
  const MultipartPart text{MultipartPart::Text{"a", "b"}};
  for (const char* part : {R"({"kind":"text","name":"a","value":"b"})",
                           R"({"name":"a","value":"b","zz":[1],"filename":"f","kind":"text"})",
                           R"(["text","a","b"])"}) {
    const auto read = read_multipart_part(json::parse(part));
    ASSERT_TRUE(read.has_value()) << part << ": " << read.error();
    EXPECT_EQ(*read, text) << part;
  }
  const MultipartPart file{MultipartPart::File{"a", "b", std::nullopt, "x"}};
  for (const char* part : {R"({"kind":"file","name":"a","filename":"b","dataBase64":"x"})",
                           R"({"kind":"file","name":"a","filename":"b","dataBase64":"x","mime":null})",
                           R"(["file","a","b",null,"x"])"}) {
    const auto read = read_multipart_part(json::parse(part));
    ASSERT_TRUE(read.has_value()) << part << ": " << read.error();
    EXPECT_EQ(*read, file) << part;
  }
  // An empty mime string is kept as an empty string rather than becoming "no mime", so the builder
  // later refuses it.
  const auto empty_mime =
      read_multipart_part(json::parse(R"({"kind":"file","name":"a","filename":"b","dataBase64":"x","mime":""})"));
  ASSERT_TRUE(empty_mime.has_value());
  EXPECT_EQ(std::get<MultipartPart::File>(empty_mime->part).mime, std::optional<std::string>(""));
}

// JSON null gives success holding an empty optional, while an empty array gives an empty list.
// Other non-array values are refused, and the first element that fails decides the error.
TEST(MultipartPart, ListShapes) {
  EXPECT_FALSE(*deserialize_multipart_parts(json(nullptr)));
  const auto empty = deserialize_multipart_parts(json::array());
  ASSERT_TRUE(empty.has_value() && empty->has_value());
  EXPECT_TRUE((*empty)->empty());
  EXPECT_EQ(deserialize_multipart_parts(json::object()).error(), "invalid type: map, expected a sequence");
  EXPECT_EQ(deserialize_multipart_parts(json(true)).error(),
            "invalid type: boolean `true`, expected a sequence");
  const auto second_fails =
      deserialize_multipart_parts(json::parse(R"([["text","a","b"],{"kind":"text"}])"));
  EXPECT_EQ(second_fails.error(), "missing field `name`");
}

}  // namespace
}  // namespace tavlora::api
