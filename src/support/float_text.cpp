#include "support/float_text.h"

#include <charconv>
#include <cmath>

namespace tavlora {

void append_shortest_double(std::string& out, double value, ExponentSign sign) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::signbit(value)) out += '-';
  if (std::isinf(value)) {
    out += "inf";
    return;
  }
  if (value == 0) {
    out += "0.0";
    return;
  }
  // Scientific notation gives the shortest digits and their exponent:
  // "d.ddde±xx" means value = 0.dddd × 10^point.
  char sci[32];
  const auto result = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific);
  char digits[24];
  int count = 0;
  const char* p = sci;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  ++p;
  const bool negative_exponent = *p == '-';
  int exponent = 0;
  std::from_chars(p + 1, result.ptr, exponent);
  if (negative_exponent) exponent = -exponent;
  const int point = exponent + 1;

  if (point > -5 && point <= 16) {
    if (point <= 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-point), '0');
      out.append(digits, static_cast<std::size_t>(count));
    } else if (point >= count) {
      out.append(digits, static_cast<std::size_t>(count));
      out.append(static_cast<std::size_t>(point - count), '0');
      out += ".0";
    } else {
      out.append(digits, static_cast<std::size_t>(point));
      out += '.';
      out.append(digits + point, static_cast<std::size_t>(count - point));
    }
    return;
  }
  out += digits[0];
  if (count > 1) {
    out += '.';
    out.append(digits + 1, static_cast<std::size_t>(count - 1));
  }
  out += 'e';
  if (exponent < 0) {
    out += '-';
  } else if (sign == ExponentSign::kPlusOrMinus) {
    out += '+';
  }
  out += std::to_string(exponent < 0 ? -exponent : exponent);
}

}  // namespace tavlora
