// A set of bytes, tested by one table look-up.
#pragma once

#include <array>
#include <string_view>

namespace tavlora::net::url {

class ByteSet {
 public:
  constexpr explicit ByteSet(std::string_view bytes) { add(bytes); }
  constexpr void add(std::string_view bytes) {
    for (char c : bytes) bits_[static_cast<unsigned char>(c)] = true;
  }
  constexpr bool contains(unsigned char b) const { return bits_[b]; }

 private:
  std::array<bool, 256> bits_{};
};

}  // namespace tavlora::net::url
