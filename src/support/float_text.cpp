/*
 * Writes doubles as shortest round-trip text. write_shortest_double gets the shortest digits and
 * exponent from std::to_chars in scientific form and strips the point. It then hands the digits
 * and the point's position to write_double_digits, which picks plain or exponent notation.
 * append_shortest_double writes into a stack buffer and appends the result.
 */
#include "support/float_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace tavlora {

namespace {

char* write_text(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* write_repeated(char* out, std::size_t count, char c) {
  std::memset(out, c, count);
  return out + count;
}

}  // namespace

char* write_double_digits(char* out, std::string_view digits, int point, ExponentSign sign) {
  const int count = static_cast<int>(digits.size());
  // Plain notation is used when the point lies from -4 to 16. Digits "25" with point 0 give
  // "0.25", "2" with point 1 gives "2.0", and "25" with point -4 gives "0.000025".
  if (point > -5 && point <= 16) {
    if (point <= 0) {
      out = write_text(out, "0.");
      out = write_repeated(out, static_cast<std::size_t>(-point), '0');
      return write_text(out, digits);
    }
    if (point >= count) {
      out = write_text(out, digits);
      out = write_repeated(out, static_cast<std::size_t>(point - count), '0');
      return write_text(out, ".0");
    }
    out = write_text(out, digits.substr(0, static_cast<std::size_t>(point)));
    *out++ = '.';
    return write_text(out, digits.substr(static_cast<std::size_t>(point)));
  }
  *out++ = digits[0];
  if (count > 1) {
    *out++ = '.';
    out = write_text(out, digits.substr(1));
  }
  *out++ = 'e';
  // The point counts from before the first digit, so the exponent is one less: "15" with point -6
  // gives 1.5e-7.
  const int exponent = point - 1;
  if (exponent < 0) {
    *out++ = '-';
  } else if (sign == ExponentSign::kPlusOrMinus) {
    *out++ = '+';
  }
  // Four digits are enough for any double's exponent.
  return std::to_chars(out, out + 4, exponent < 0 ? -exponent : exponent).ptr;
}

char* write_shortest_double(char* out, double value, ExponentSign sign) {
  if (std::isnan(value)) return write_text(out, "NaN");
  if (std::signbit(value)) *out++ = '-';
  if (std::isinf(value)) return write_text(out, "inf");
  // Zero of either sign reaches here after its sign, giving "0.0" or "-0.0".
  if (value == 0) return write_text(out, "0.0");
  // Scientific notation gives the shortest digits and their exponent.
  char sci[32];
  const auto result = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific);
  char digits[24];
  std::size_t count = 0;
  const char* p = sci;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  ++p;
  const bool negative_exponent = *p == '-';
  int exponent = 0;
  std::from_chars(p + 1, result.ptr, exponent);
  if (negative_exponent) exponent = -exponent;
  // to_chars gives d.ddde±x, so 1.5e-07 yields the digits "15" and exponent -7, passed on as point
  // -6.
  return write_double_digits(out, std::string_view(digits, count), exponent + 1, sign);
}

void append_shortest_double(std::string& out, double value, ExponentSign sign) {
  char text[kMaxDoubleText];
  out.append(text, write_shortest_double(text, value, sign));
}

}  // namespace tavlora
