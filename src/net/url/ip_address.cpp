/*
 * Parses and serialises the numeric hosts of URLs. ends_in_a_number decides whether a domain must
 * be read as IPv4. parse_ipv4 then splits it on dots, and parse_ipv4_number reads each part in
 * decimal, octal or hex. parse_ipv6 fills eight 16-bit pieces and moves those after "::" to the
 * end. append_ipv6 writes them back in lower-case hex, collapsing the longest run of zero pieces.
 */
#include "net/url/ip_address.h"

#include <utility>

#include "net/url/ascii.h"

namespace tavlora::net::url {
namespace {

// Large enough to reject any part, small enough never to overflow.
constexpr std::uint64_t kTooBig = std::uint64_t{1} << 40;

// One part of an IPv4 address; nullopt when it is not a number at all.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  unsigned radix = 10;
  // "0x" or "0X" selects hex, and a leading "0" with more digits selects octal. So "0x10" is 16,
  // "010" is 8, "0" stays decimal, and a bare "0x" reads as 0.
  if (input.size() >= 2 && input[0] == '0' && (input[1] | 0x20) == 'x') {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : input) {
    unsigned digit;
    if (radix == 16 && is_hex_digit(c)) {
      digit = static_cast<unsigned>(hex_value(c));
    } else if (is_ascii_digit(c) && static_cast<unsigned>(c - '0') < radix) {
      digit = static_cast<unsigned>(c - '0');
    } else {
      return std::nullopt;
    }
    value = value * radix + digit;
    // Any part above 2^32 - 1 is rejected later, so the cap loses nothing. From the cap, value *
    // 16 + 15 stays far below 2^64.
    if (value > kTooBig) value = kTooBig;
  }
  return value;
}

}  // namespace

bool ends_in_a_number(std::string_view domain) {
  if (domain.empty()) return false;
  if (domain.back() == '.') {
    domain.remove_suffix(1);
    if (domain.empty()) return false;
  }
  std::size_t dot = domain.rfind('.');
  std::string_view last = dot == std::string_view::npos ? domain : domain.substr(dot + 1);
  if (last.empty()) return false;  // "a.." keeps an empty last label
  bool all_digits = true;
  for (char c : last) all_digits = all_digits && is_ascii_digit(c);
  if (all_digits) return true;
  return parse_ipv4_number(last).has_value();  // only "0x..." is left to match
}

std::optional<std::uint32_t> parse_ipv4(std::string_view input) {
  if (!input.empty() && input.back() == '.') input.remove_suffix(1);
  std::array<std::uint64_t, 4> numbers{};
  std::size_t count = 0;
  for (;;) {
    std::size_t dot = input.find('.');
    // This is checked before parsing, so "1.2.3.4.5" fails on its fifth part.
    if (count == 4) return std::nullopt;
    // With no dot, substr takes the rest. An empty part, as in "1..2", fails because
    // parse_ipv4_number rejects empty input.
    auto number = parse_ipv4_number(input.substr(0, dot));
    if (!number) return std::nullopt;
    numbers[count++] = *number;
    if (dot == std::string_view::npos) break;
    input.remove_prefix(dot + 1);
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  std::uint64_t last = numbers[count - 1];
  // The last part fills all remaining bytes. With `count` parts it must stay below 2^(8 * (5 -
  // count)): below 2^24 for "1.2" and below 2^32 for a single part.
  if (last >= (std::uint64_t{1} << (8 * (5 - count)))) return std::nullopt;
  std::uint64_t address = last;
  for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

void append_ipv4(std::string& out, std::uint32_t address) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift) out += '.';
  }
}

std::optional<Ipv6Address> parse_ipv6(std::string_view input) {
  Ipv6Address address{};
  int piece = 0;
  int compress = -1;  // the piece after "::", if any
  auto piece_at = [&address](int i) -> std::uint16_t& {
    return address[static_cast<std::size_t>(i)];
  };
  std::size_t p = 0;
  auto at = [&](std::size_t i) { return i < input.size() ? input[i] : '\0'; };
  // A leading ":" must be "::". Piece 0 stays zero, and the compressed run starts at piece 1.
  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    compress = ++piece;
  }
  while (p < input.size()) {
    if (piece == 8) return std::nullopt;
    if (input[p] == ':') {
      if (compress != -1) return std::nullopt;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    // At most four hex digits are read. A fifth leaves `p` on a hex digit, which fails below.
    while (length < 4 && p < input.size() && is_hex_digit(input[p])) {
      value = value * 16 + static_cast<unsigned>(hex_value(input[p]));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      // An embedded IPv4 address fills the last two pieces.
      if (length == 0) return std::nullopt;
      // Rewinds over the digits just read as hex so that they are reread as decimal.
      p -= length;
      // The IPv4 address needs two pieces, so it may start no later than piece 6.
      if (piece > 6) return std::nullopt;
      int numbers_seen = 0;
      while (p < input.size()) {
        if (numbers_seen > 0) {
          if (input[p] == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (!is_ascii_digit(at(p))) return std::nullopt;
        int ipv4_piece = -1;
        while (is_ascii_digit(at(p))) {
          int number = input[p] - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return std::nullopt;
          ++p;
        }
        // Two numbers go into each piece, the first as the high byte: "1.2" gives 0x0102.
        piece_at(piece) = static_cast<std::uint16_t>(piece_at(piece) * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A lone ":" at the end fails.
      if (p == input.size()) return std::nullopt;
    } else if (p < input.size()) {
      return std::nullopt;
    }
    piece_at(piece++) = static_cast<std::uint16_t>(value);
  }
  if (compress != -1) {
    // Moves the pieces written after "::" to the end of the address. For "1::2", piece 0 is 1,
    // compress is 2 and the 2 lands in piece 2. One swap moves it to piece 7, giving
    // 1:0:0:0:0:0:0:2.
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(piece_at(piece), piece_at(compress + swaps - 1));
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    // Without "::", all eight pieces must be given.
    return std::nullopt;
  }
  return address;
}

void append_ipv6(std::string& out, const Ipv6Address& address) {
  auto piece_at = [&address](int i) { return address[static_cast<std::size_t>(i)]; };
  int compress = -1;
  int best = 1;  // a run must be longer than one piece
  for (int i = 0; i < 8;) {
    if (piece_at(i) != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && piece_at(j) == 0) ++j;
    // The strict ">" keeps the first of two equally long runs.
    if (j - i > best) {
      best = j - i;
      compress = i;
    }
    i = j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 8; ++i) {
    if (i == compress) {
      // At piece 0 both colons are written. Anywhere else the previous piece already wrote one, so
      // one more makes "::". A run reaching piece 7 therefore ends the text in "::".
      out += i == 0 ? "::" : ":";
      i += best - 1;
      continue;
    }
    unsigned v = piece_at(i);
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      unsigned digit = (v >> shift) & 0xF;
      // Leading zero digits are dropped, and shift 0 still writes "0" for a zero piece.
      if (digit || started || shift == 0) {
        out += kHex[digit];
        started = true;
      }
    }
    if (i != 7) out += ':';
  }
}

}  // namespace tavlora::net::url
