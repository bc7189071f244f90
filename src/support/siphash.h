// SipHash with 128-bit output. The table of embedded files uses SipHash-1-3:
// one compression round per block, three finalisation rounds.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tavlora {

struct SipHash128 {
  std::uint64_t first = 0;   // the low word of the output, produced first
  std::uint64_t second = 0;
  friend bool operator==(const SipHash128&, const SipHash128&) = default;
};

SipHash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> bytes);
SipHash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::string_view bytes);
// Any number of rounds: with two and four, the reference variant, whose
// published vectors pin down the round structure all variants share.
SipHash128 siphash_128(int compression_rounds, int finalisation_rounds, std::uint64_t k0,
                       std::uint64_t k1, std::span<const std::uint8_t> bytes);

}  // namespace tavlora
