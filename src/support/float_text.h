// Shortest round-trip text of a double, in the two forms the bridge writes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavlora {

enum class ExponentSign {
  kOnlyMinus,   // 1e21, 1.5e-7: JSON output
  kPlusOrMinus  // 1e+21, 1.5e-7: the kind texts of refusals
};

// Plain notation for zero and 1e-5 <= |x| < 1e16, with at least one digit
// after the point (2.0, 0.25); otherwise d[.ddd]e<exp>. Not finite: "NaN",
// "inf", "-inf".
void append_shortest_double(std::string& out, double value, ExponentSign sign);

// The same text written at `out`, which has room for kMaxDoubleText bytes;
// gives the end of the text.
inline constexpr std::size_t kMaxDoubleText = 32;
char* write_shortest_double(char* out, double value, ExponentSign sign);

// The same form for a positive value given as its shortest significant
// digits d1..dn (no leading or trailing zero) and the power of ten of the
// point: value = 0.d1..dn × 10^point.
char* write_double_digits(char* out, std::string_view digits, int point, ExponentSign sign);

}  // namespace tavlora
