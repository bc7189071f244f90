/*
 * Makes the per-process bridge key and compares a received key against it.
 */
#include "host/bridge/invoke_key.h"

#include <random>

namespace tavlora::host {

std::string make_invoke_key() {
  static constexpr char digits[] = "0123456789abcdef";
  std::random_device random;
  std::string key;
  // Four draws of eight hex digits each, lowest bits first, give a 32-character key.
  for (int word = 0; word < 4; ++word) {
    auto bits = random();
    for (int nibble = 0; nibble < 8; ++nibble, bits >>= 4) key += digits[bits & 0xF];
  }
  return key;
}

bool invoke_key_matches(std::string_view expected, std::string_view received) {
  if (expected.size() != received.size()) return false;
  unsigned char difference = 0;
  // Every byte pair is XORed into one accumulator, so the loop runs the full length. Only a length
  // mismatch returns early.
  for (std::size_t i = 0; i < expected.size(); ++i) difference |= expected[i] ^ received[i];
  return difference == 0;
}

}  // namespace tavlora::host
