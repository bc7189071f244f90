/*
 * Tests the base64 encoder and decoder. append_base64 adds padded standard base64 to the end of a
 * string. base64_decode returns either the bytes or an error text. Each table row is checked in
 * both directions, and each refusal is checked for its exact message, which gives the offending
 * byte value and offset.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/base64.h"

namespace tavlora {
namespace {

// Starts from an empty string, so the result is the encoding alone.
std::string encoded(std::string_view bytes) {
  std::string out;
  append_base64(out, bytes);
  return out;
}

TEST(Base64, EncodesWithPadding) {
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"", ""},
      {"A", "QQ=="},
      {"AB", "QUI="},
      {"ABC", "QUJD"},
      {"ABCD", "QUJDRA=="},
      {std::string("\x00\xff\xfe\x3e\x3f", 5), "AP/+Pj8="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encoded(c.bytes), c.text) << c.text;
    // The expected text must decode back to the original bytes.
    auto decoded = base64_decode(c.text);
    ASSERT_TRUE(decoded) << c.text << ": " << decoded.error();
    EXPECT_EQ(*decoded, c.bytes);
  }
}

TEST(Base64, AppendsAfterExistingText) {
  std::string out = "x:";
  append_base64(out, "hello");
  EXPECT_EQ(out, "x:aGVsbG8=");
}

TEST(Base64, RoundTripsEveryByteAtEveryLength) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) {
    // Because 37 is odd, i * 37 takes each of the 256 byte values once as i runs from 0 to 255.
    // The 300 lengths give every remainder modulo 3, which is every padding case.
    bytes += static_cast<char>(i * 37);
    auto decoded = base64_decode(encoded(bytes));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(*decoded, bytes);
  }
}

// Lengths 2 and 3 without "=" give "Invalid padding". In "QR==" and "QUJ=", the symbol before the
// padding has bits set that no output byte uses, so the message is "Invalid last symbol". Offsets
// count bytes from zero.
TEST(Base64, RefusesWithExactMessages) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"QQ", "Invalid padding"},
      {"QQ=", "Invalid padding"},
      {"QUI", "Invalid padding"},
      {"QUJD\nRA==", "Invalid symbol 10, offset 4."},
      {"-", "Invalid symbol 45, offset 0."},
      {"QUJD_A==", "Invalid symbol 95, offset 4."},
      {"QU JD", "Invalid symbol 32, offset 2."},
      {"QR==", "Invalid last symbol 82, offset 1."},
      {"QUJ=", "Invalid last symbol 74, offset 2."},
      {"QUJDR", "Invalid input length: 5"},
      {"Q", "Invalid input length: 1"},
      // "=" that is not the exact padding of the last group.
      {"QQ==QQ==", "Invalid symbol 61, offset 2."},
      {"=", "Invalid symbol 61, offset 0."},
      {"====", "Invalid symbol 61, offset 0."},
      {"QUJD=", "Invalid symbol 61, offset 4."},
      {"QUJDR=", "Invalid symbol 61, offset 5."},
      {"QQ===", "Invalid symbol 61, offset 4."},
      {"QUI==", "Invalid symbol 61, offset 4."},
      {"QQ=A", "Invalid symbol 61, offset 2."},
  };
  for (const auto& c : cases) {
    auto decoded = base64_decode(c.text);
    ASSERT_FALSE(decoded) << c.text;
    EXPECT_EQ(decoded.error(), c.message) << c.text;
  }
}

}  // namespace
}  // namespace tavlora
