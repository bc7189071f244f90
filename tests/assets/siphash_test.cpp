#include "support/siphash.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tavlora {
namespace {

constexpr std::uint64_t k0 = 0x0706050403020100ULL;  // key bytes 00..0f
constexpr std::uint64_t k1 = 0x0f0e0d0c0b0a0908ULL;

std::vector<std::uint8_t> message(std::size_t n) {
  std::vector<std::uint8_t> m(n);
  for (std::size_t i = 0; i < n; ++i) m[i] = static_cast<std::uint8_t>(i);
  return m;
}

std::array<std::uint8_t, 16> bytes_of(SipHash128 h) {
  std::array<std::uint8_t, 16> out;
  for (int i = 0; i < 8; ++i) {
    out[i] = static_cast<std::uint8_t>(h.first >> (8 * i));
    out[8 + i] = static_cast<std::uint8_t>(h.second >> (8 * i));
  }
  return out;
}

// The reference implementation's published 128-bit vectors (key 00..0f,
// message 00..n-1). They fix the rounds, the padding and the 128-bit
// finalisation that the 1-3 variant shares.
TEST(SipHash, ReferenceVectors24) {
  const std::array<std::array<std::uint8_t, 16>, 3> expected{{
      {0xa3, 0x81, 0x7f, 0x04, 0xba, 0x25, 0xa8, 0xe6, 0x6d, 0xf6, 0x72, 0x14, 0xc7, 0x55, 0x02,
       0x93},
      {0xda, 0x87, 0xc1, 0xd8, 0x6b, 0x99, 0xaf, 0x44, 0x34, 0x76, 0x59, 0x11, 0x9b, 0x22, 0xfc,
       0x45},
      {0x81, 0x77, 0x22, 0x8d, 0xa4, 0xa4, 0x5d, 0xc7, 0xfc, 0xa3, 0x8b, 0xde, 0xf6, 0x0a, 0xff,
       0xe4},
  }};
  for (std::size_t n = 0; n < expected.size(); ++n) {
    EXPECT_EQ(bytes_of(siphash_128(2, 4, k0, k1, message(n))), expected[n]) << "length " << n;
  }
}

// SipHash-1-3-128 with the same key, across the block boundaries. No
// reference list exists for this variant; these come from an independent
// model checked against the reference 2-4-128 vectors and against the
// 64-bit SipHash-1-3 of CPython's string hashing.
TEST(SipHash, Vectors13) {
  struct Case {
    std::size_t length;
    std::uint64_t first, second;
  };
  const Case cases[] = {
      {0, 0xbea58827b2bc7ee7ULL, 0x013030dd6adb62fdULL},
      {1, 0xa8edd36004376ffcULL, 0x63f02f2bcc73055eULL},
      {7, 0xc3e0aaf223b98410ULL, 0x77ab4808c82e2fa6ULL},
      {8, 0xb4dae3d5e1fe12aaULL, 0x99c7f935ab164f72ULL},
      {9, 0x9439f32c04b8dd81ULL, 0x427c1394000e72f4ULL},
      {15, 0x6c52bdb205557ec1ULL, 0x09017e1eeccd2129ULL},
      {16, 0xeb8e511557d9a8d0ULL, 0x93179e3df8b013b5ULL},
      {17, 0x8d66bb3ff9264123ULL, 0xecf7bdfee8125197ULL},
      {63, 0x6f42fe4ee300584cULL, 0xad6052a70a6b9f07ULL},
  };
  for (const Case& c : cases) {
    const SipHash128 h = siphash13_128(k0, k1, message(c.length));
    EXPECT_EQ(h.first, c.first) << "length " << c.length;
    EXPECT_EQ(h.second, c.second) << "length " << c.length;
  }
}

TEST(SipHash, TextAndBytesAgree) {
  const std::string_view text = "/assets/index.js";
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  EXPECT_EQ(siphash13_128(0, 42, text), siphash13_128(0, 42, bytes));
}

}  // namespace
}  // namespace tavlora
