/*
 * Computes 128-bit SipHash with any number of compression and finalisation rounds. State holds the
 * four words: compress mixes in one 64-bit block, and finish runs the finalisation rounds and
 * folds the words into one output word. siphash_128 feeds whole 8-byte blocks and then a last
 * block, then calls finish twice to produce both halves.
 */
#include "support/siphash.h"

#include <bit>

namespace tavlora {
namespace {

struct State {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  void compress(std::uint64_t m, int rounds) {
    v3 ^= m;
    for (int i = 0; i < rounds; ++i) round();
    v0 ^= m;
  }

  std::uint64_t finish(int rounds) {
    for (int i = 0; i < rounds; ++i) round();
    return v0 ^ v1 ^ v2 ^ v3;
  }
};

std::uint64_t load_le(const std::uint8_t* p, std::size_t n) {
  std::uint64_t word = 0;
  // Reads up to eight bytes little-endian, whatever the host's byte order; with n of zero it reads
  // nothing and returns 0.
  for (std::size_t i = 0; i < n; ++i) word |= std::uint64_t{p[i]} << (8 * i);
  return word;
}

}  // namespace

SipHash128 siphash_128(int c_rounds, int d_rounds, std::uint64_t k0, std::uint64_t k1,
                       std::span<const std::uint8_t> bytes) {
  // The key words are mixed with SipHash's standard initial constants.
  State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
          k1 ^ 0x7465646279746573ULL};
  s.v1 ^= 0xee;  // the 128-bit variant

  // Rounded down to a multiple of 8: 13 bytes give 8 bytes in blocks and a tail of 5.
  const std::size_t whole = bytes.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) s.compress(load_le(bytes.data() + i, 8), c_rounds);
  // The last block carries the length mod 256 in its top byte and the tail bytes below it; for 13
  // bytes the top byte is 13. Empty input gives a block of 0.
  std::uint64_t last = std::uint64_t{bytes.size() & 0xff} << 56;
  last |= load_le(bytes.data() + whole, bytes.size() - whole);
  s.compress(last, c_rounds);

  SipHash128 out;
  s.v2 ^= 0xee;
  out.first = s.finish(d_rounds);
  // The second half continues from the state the first finalisation left, after a different tweak
  // word.
  s.v1 ^= 0xdd;
  out.second = s.finish(d_rounds);
  return out;
}

SipHash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> bytes) {
  return siphash_128(1, 3, k0, k1, bytes);
}

SipHash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::string_view bytes) {
  return siphash13_128(
      k0, k1, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

}  // namespace tavlora
