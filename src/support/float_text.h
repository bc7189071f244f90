// Shortest round-trip text of a double, in the two forms the bridge writes.
#pragma once

#include <string>

namespace tavlora {

enum class ExponentSign {
  kOnlyMinus,   // 1e21, 1.5e-7: JSON output
  kPlusOrMinus  // 1e+21, 1.5e-7: the kind texts of refusals
};

// Plain notation for zero and 1e-5 <= |x| < 1e16, with at least one digit
// after the point (2.0, 0.25); otherwise d[.ddd]e<exp>. Not finite: "NaN",
// "inf", "-inf".
void append_shortest_double(std::string& out, double value, ExponentSign sign);

}  // namespace tavlora
