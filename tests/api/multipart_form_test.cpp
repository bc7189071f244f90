/*
 * Tests the media-type parser and the multipart/form-data builder. build_multipart_form turns
 * MultipartPart values into fields, each with a header from multipart_field_header and decoded
 * content. It pairs them with a random boundary and renders the body and the Content-Type value.
 * File data arrives as base64 and a mime text goes through parse_media_type, and either can make
 * the whole form fail.
 */
#include <gtest/gtest.h>

#include <regex>

#include "api/media_type.h"
#include "api/multipart_form.h"

namespace tavlora::api {
namespace {

// Type, subtype and parameter names are lower-cased. Only the charset value is lower-cased too,
// and other values, quoted ones included, keep their case. Spacing after ';' is kept, a bare
// trailing ';' is dropped and an empty subtype is allowed.
TEST(MediaType, ParsesAndNormalises) {
  const std::pair<const char*, const char*> accepted[] = {
      {"*/*", "*/*"},
      {"image/png", "image/png"},
      {"Image/PNG", "image/png"},
      {"text/plain; charset=UTF-8", "text/plain; charset=utf-8"},
      {"text/plain;charset=UTF-8", "text/plain;charset=utf-8"},
      {"text/plain; Format=Flowed", "text/plain; format=Flowed"},
      {"text/plain; name=\"A b\"", "text/plain; name=\"A b\""},
      {"text/plain;", "text/plain"},
      {"Image/", "image/"},
      {"image/; Charset=X", "image/; charset=x"},
      {"application/vnd.ms-excel;  A=1;b=2", "application/vnd.ms-excel;  a=1;b=2"},
  };
  for (const auto& [text, normalised] : accepted) {
    const auto parsed = parse_media_type(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(*parsed, normalised);
  }
  // Refused inputs include outer or inner spaces around the type, a missing slash or type, a third
  // segment, a parameter without '=' or value, an unterminated quote, an empty parameter, and a
  // control byte inside quotes.
  for (const char* text : {"", "png", " image/png", "image/png ", "/png", "image /png",
                           "text/plain; a", "text/plain; a=", "text/plain; a=\"x", "text/plain;;",
                           "text/plain; a=b ", "text/plain ; a=b", "a/b/c", "text/plain; a=\"\x7f\""}) {
    EXPECT_FALSE(parse_media_type(text).has_value()) << '[' << text << ']';
  }
}

MultipartPart text_part(std::string name, std::string value) {
  return {MultipartPart::Text{std::move(name), std::move(value)}};
}

MultipartPart file_part(std::string name, std::string filename, std::optional<std::string> mime,
                        std::string data) {
  return {MultipartPart::File{std::move(name), std::move(filename), std::move(mime), std::move(data)}};
}

// The boundary is four 16-hex-digit groups joined by '-', giving 67 characters. The body is 71 for
// "--b\r\n", plus 40 header bytes and 4 for the blank line, plus 1 for "b" and 2 for its CRLF,
// plus 73 for the closing "--b--\r\n", which totals 191.
TEST(MultipartForm, OneTextPartLayout) {
  auto form = build_multipart_form({text_part("a", "b")});
  ASSERT_TRUE(form.has_value()) << form.error();
  const auto& b = form->boundary();
  EXPECT_TRUE(std::regex_match(b, std::regex("[0-9a-f]{16}-[0-9a-f]{16}-[0-9a-f]{16}-[0-9a-f]{16}")));
  EXPECT_EQ(multipart_field_header(form->fields()[0]).size(), 40u);
  const std::string body = form->body();
  EXPECT_EQ(body.size(), 191u);
  EXPECT_EQ(body, "--" + b + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nb\r\n--" + b + "--\r\n");
  EXPECT_EQ(form->content_type(), "multipart/form-data; boundary=" + b);
  // Each form draws its own boundary.
  EXPECT_NE(build_multipart_form({})->boundary(), b);
}

// A form with no parts renders no delimiters at all, not even the closing one.
TEST(MultipartForm, EmptyFormHasNoBytes) {
  auto form = build_multipart_form({});
  ASSERT_TRUE(form.has_value());
  EXPECT_EQ(form->body(), "");
}

// Names with characters outside the plain set, such as a space, non-ASCII bytes or '/', switch to
// name*=utf-8'' with percent-encoding, while a backslash alone stays in a quoted name. Filenames
// are quoted with backslash before '"', '\', CR and LF, and other bytes are left raw. A mime adds
// a Content-Type line in normalised form.
TEST(MultipartForm, FieldHeaders) {
  const std::pair<MultipartPart, const char*> cases[] = {
      {text_part("first name", "x"), "Content-Disposition: form-data; name*=utf-8''first%20name"},
      {text_part("\xC3\xA9", "x"), "Content-Disposition: form-data; name*=utf-8''%C3%A9"},
      {text_part("a/b", "x"), "Content-Disposition: form-data; name*=utf-8''a%2Fb"},
      {text_part("Az_9-\\", "x"), "Content-Disposition: form-data; name=\"Az_9-\\\""},
      {file_part("f", "a\"b.pdf", std::nullopt, ""),
       "Content-Disposition: form-data; name=\"f\"; filename=\"a\\\"b.pdf\""},
      {file_part("f", "a\\b\r\n\xC3\xA9", std::nullopt, ""),
       "Content-Disposition: form-data; name=\"f\"; filename=\"a\\\\b\\\r\\\n\xC3\xA9\""},
      {file_part("f", "", "Image/PNG", ""),
       "Content-Disposition: form-data; name=\"f\"; filename=\"\"\r\nContent-Type: image/png"},
      {file_part("f", "x.txt", "text/plain; charset=UTF-8", ""),
       "Content-Disposition: form-data; name=\"f\"; filename=\"x.txt\"\r\nContent-Type: text/plain; "
       "charset=utf-8"},
  };
  for (const auto& [part, header] : cases) {
    auto form = build_multipart_form({part});
    ASSERT_TRUE(form.has_value()) << form.error();
    EXPECT_EQ(multipart_field_header(form->fields()[0]), header);
  }
}

// "QQ==" is expected to decode to "A". The total is 73 for the closing delimiter plus, per field,
// 10 bytes of CRLFs and dashes, the 67-byte boundary, the header and the content. Repeated names
// are kept as separate fields.
TEST(MultipartForm, FileContentAndRepeatedNames) {
  auto form = build_multipart_form(
      {file_part("f", "a", std::nullopt, "QQ=="), file_part("f", "b", std::nullopt, ""),
       text_part("f", "v")});
  ASSERT_TRUE(form.has_value()) << form.error();
  ASSERT_EQ(form->fields().size(), 3u);
  EXPECT_EQ(form->fields()[0].content, "A");
  EXPECT_EQ(form->fields()[1].content, "");
  std::size_t total = 6 + 67;
  for (const auto& field : form->fields())
    total += 10 + 67 + multipart_field_header(field).size() + field.content.size();
  EXPECT_EQ(form->body().size(), total);
}

// Base64 errors name the field and carry the decoder's message. An empty or invalid mime fails as
// "builder error" quoting the mime, and an empty mime is not treated as absent. When one part has
// both faults, the base64 error wins. Parts are checked in order, so the first bad part decides
// the message.
TEST(MultipartForm, RefusalTexts) {
  const std::pair<std::vector<MultipartPart>, const char*> cases[] = {
      {{file_part("doc", "d.pdf", std::nullopt, "QQ")}, "invalid base64 in multipart file doc: Invalid padding"},
      {{file_part("doc", "d.pdf", std::nullopt, "QQ=")}, "invalid base64 in multipart file doc: Invalid padding"},
      {{file_part("doc", "d.pdf", std::nullopt, "QUJD\nQQ==")},
       "invalid base64 in multipart file doc: Invalid symbol 10, offset 4."},
      {{file_part("doc", "d.pdf", std::nullopt, "QR==")},
       "invalid base64 in multipart file doc: Invalid last symbol 82, offset 1."},
      {{file_part("doc", "d.pdf", std::nullopt, "QUJDR")},
       "invalid base64 in multipart file doc: Invalid input length: 5"},
      {{file_part("doc", "d.pdf", std::nullopt, "-QQ=")},
       "invalid base64 in multipart file doc: Invalid symbol 45, offset 0."},
      {{file_part("doc", "d.pdf", "", "")}, "multipart mime : builder error"},
      {{file_part("doc", "d.pdf", "png", "")}, "multipart mime png: builder error"},
      {{file_part("doc", "d.pdf", " image/png", "")}, "multipart mime  image/png: builder error"},
      {{file_part("doc", "d.pdf", "png", "QQ")}, "invalid base64 in multipart file doc: Invalid padding"},
      {{text_part("a", "b"), file_part("one", "", "png", ""), file_part("two", "", std::nullopt, "Q")},
       "multipart mime png: builder error"},
  };
  for (const auto& [parts, text] : cases) {
    const auto form = build_multipart_form(parts);
    ASSERT_FALSE(form.has_value()) << text;
    EXPECT_EQ(form.error(), text);
  }
}

}  // namespace
}  // namespace tavlora::api
