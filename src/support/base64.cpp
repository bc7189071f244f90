/*
 * Encodes bytes as standard padded Base64 and decodes it strictly. Encoding works from
 * compile-time tables: a pair table maps any 12-bit value to its two symbols, so each 3-byte group
 * costs two lookups, and a fast path takes six bytes from each 8-byte big-endian load. Decoding
 * maps symbols to 6-bit values through a 256-entry table whose non-symbols hold 0xFF. It converts
 * whole groups of four, then checks the final partial group, its padding and its unused low bits
 * before trimming the output.
 */
#include "support/base64.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tavlora {
namespace {

constexpr char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kNotASymbol = 0xFF;

// Two output symbols per 12 input bits: one lookup instead of two.
constexpr std::array<char, 2 * 4096> make_pair_table() {
  std::array<char, 2 * 4096> table{};
  for (std::size_t i = 0; i < 4096; ++i) {
    table[2 * i] = kAlphabet[i >> 6];
    table[2 * i + 1] = kAlphabet[i & 63];
  }
  return table;
}
constexpr auto kPairs = make_pair_table();

constexpr std::array<std::uint8_t, 256> make_symbol_values() {
  std::array<std::uint8_t, 256> values{};
  for (auto& v : values) v = kNotASymbol;
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  return values;
}
constexpr auto kSymbolValues = make_symbol_values();

std::uint64_t load_big_endian_64(const unsigned char* p) {
  std::uint64_t value;
  std::memcpy(&value, p, 8);
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
  return value;
}

std::uint8_t symbol_value(char c) { return kSymbolValues[static_cast<unsigned char>(c)]; }

std::string symbol_message(const char* what, char c, std::size_t offset) {
  return std::string(what) + std::to_string(static_cast<unsigned char>(c)) + ", offset " +
         std::to_string(offset) + ".";
}

}  // namespace

void append_base64(std::string& out, std::string_view bytes) {
  const std::size_t start = out.size();
  // The output size rounds the input up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 symbols.
  out.resize(start + (bytes.size() + 2) / 3 * 4);
  char* dst = out.data() + start;
  const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t whole = bytes.size() / 3 * 3;
  std::size_t i = 0;
  // Six bytes per step from one 8-byte load while two bytes of slack remain.
  for (; i + 8 <= bytes.size(); i += 6, dst += 8) {
    // The top 48 bits of the load hold the six bytes. Shifts of 52, 40, 28 and 16 cut them into
    // four 12-bit pieces, and the low two bytes are read but not used.
    const std::uint64_t chunk = load_big_endian_64(src + i);
    std::memcpy(dst, &kPairs[2 * (chunk >> 52)], 2);
    std::memcpy(dst + 2, &kPairs[2 * ((chunk >> 40) & 0xFFF)], 2);
    std::memcpy(dst + 4, &kPairs[2 * ((chunk >> 28) & 0xFFF)], 2);
    std::memcpy(dst + 6, &kPairs[2 * ((chunk >> 16) & 0xFFF)], 2);
  }
  // At most two whole groups remain here, since the fast loop stops once fewer than eight bytes
  // are left.
  for (; i < whole; i += 3, dst += 4) {
    const std::uint32_t n = (std::uint32_t{src[i]} << 16) | (std::uint32_t{src[i + 1]} << 8) | src[i + 2];
    std::memcpy(dst, &kPairs[2 * (n >> 12)], 2);
    std::memcpy(dst + 2, &kPairs[2 * (n & 0xFFF)], 2);
  }
  const std::size_t rest = bytes.size() - whole;
  if (rest == 0) return;
  // One leftover byte gives two symbols and "==", and two give three symbols and "=": the bytes
  // 'M', 'a' fill the top 16 bits of n and come out as "TWE=".
  const std::uint32_t n = (std::uint32_t{src[whole]} << 16) |
                          (rest == 2 ? std::uint32_t{src[whole + 1]} << 8 : 0);
  dst[0] = kAlphabet[n >> 18];
  dst[1] = kAlphabet[(n >> 12) & 63];
  dst[2] = rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
  dst[3] = '=';
}

Result<std::string> base64_decode(std::string_view text) {
  // The trailing run of "=" is the padding; an "=" anywhere before it is a
  // foreign symbol.
  std::size_t padding = 0;
  while (padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  const std::size_t symbols = text.size() - padding;

  std::string out;
  // Makes room as if every group were full; the string is trimmed at the end to what was written.
  out.resize((text.size() + 3) / 4 * 3);
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  const std::size_t whole = symbols / 4 * 4;
  for (std::size_t i = 0; i < whole; i += 4, dst += 3) {
    const std::uint8_t a = symbol_value(text[i]), b = symbol_value(text[i + 1]),
                       c = symbol_value(text[i + 2]), d = symbol_value(text[i + 3]);
    if ((a | b | c | d) & 0x80) {  // kNotASymbol has the high bit; no value does
      // The bad group is scanned again to name the first foreign byte, which the check above
      // proved is there.
      for (std::size_t k = i;; ++k) {
        if (symbol_value(text[k]) == kNotASymbol) return unexpected(symbol_message("Invalid symbol ", text[k], k));
      }
    }
    const std::uint32_t n = (std::uint32_t{a} << 18) | (std::uint32_t{b} << 12) | (std::uint32_t{c} << 6) | d;
    dst[0] = static_cast<unsigned char>(n >> 16);
    dst[1] = static_cast<unsigned char>(n >> 8);
    dst[2] = static_cast<unsigned char>(n);
  }
  const std::size_t left = symbols - whole;
  // The partial group's symbols are checked before the padding, so a foreign byte there is
  // reported first.
  for (std::size_t k = whole; k < symbols; ++k) {
    if (symbol_value(text[k]) == kNotASymbol) return unexpected(symbol_message("Invalid symbol ", text[k], k));
  }

  // The last group: 0 symbols and no padding, or 2 + "==", or 3 + "=".
  if (padding > 0 && left < 2) return unexpected(symbol_message("Invalid symbol ", '=', symbols));
  // A lone symbol holds only six bits, less than one byte.
  if (left == 1) return unexpected("Invalid input length: " + std::to_string(symbols));
  // For example "TWE=" has left 3 and needs one '='. Fewer fails as bad padding, and more points
  // at the first surplus '='.
  const std::size_t needed = left == 0 ? 0 : 4 - left;
  if (padding < needed) return unexpected(std::string("Invalid padding"));
  if (padding > needed) return unexpected(symbol_message("Invalid symbol ", '=', symbols + needed));

  std::uint32_t n = 0;
  for (std::size_t k = whole; k < symbols; ++k) n = (n << 6) | symbol_value(text[k]);
  if (left > 0) {
    // Two symbols carry 12 bits for one byte, leaving 4 unused, and three carry 18 bits for two
    // bytes, leaving 2. Requiring those bits to be zero gives each byte string exactly one
    // accepted encoding.
    const std::uint32_t unused_bits_mask = left == 2 ? 0x0F : 0x03;
    if (n & unused_bits_mask) return unexpected(symbol_message("Invalid last symbol ", text[symbols - 1], symbols - 1));
    if (left == 2) {
      *dst++ = static_cast<unsigned char>(n >> 4);
    } else {
      *dst++ = static_cast<unsigned char>(n >> 10);
      *dst++ = static_cast<unsigned char>(n >> 2);
    }
  }
  out.resize(static_cast<std::size_t>(dst - reinterpret_cast<unsigned char*>(out.data())));
  return out;
}

}  // namespace tavlora
