/*
 * Parses a semantic version left to right, consuming it through a string_view that each helper
 * advances past what it read. take_number reads one numeric field, take_dot requires the
 * separating dot, and take_identifiers reads a dot-separated pre-release or build-metadata list.
 * SemanticVersion::parse chains them in that order, stops at the first failure and passes its
 * message on unchanged. The whole input must be consumed, so any character left over is an error.
 */
#include "host/context/semantic_version.h"

#include <cctype>
#include <limits>

namespace tavlora::host {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
}

// One number of major.minor.patch, consumed from the front of `text`.
Result<std::uint64_t> take_number(std::string_view& text, std::string_view what) {
  if (text.empty()) return unexpected("unexpected end of input while parsing " + std::string(what));
  if (!is_digit(text.front())) {
    return unexpected("unexpected character '" + std::string(1, text.front()) +
                      "' while parsing " + std::string(what));
  }
  // A zero followed by another digit is rejected, so "0" parses but "01" does not.
  if (text.front() == '0' && text.size() > 1 && is_digit(text[1])) {
    return unexpected("invalid leading zero in " + std::string(what));
  }
  std::uint64_t value = 0;
  while (!text.empty() && is_digit(text.front())) {
    const std::uint64_t digit = static_cast<std::uint64_t>(text.front() - '0');
    // Overflow is checked before multiplying, because value*10+digit fits only when value <=
    // (max-digit)/10. For example, with digit 6, (18446744073709551615-6)/10 is
    // 1844674407370955160, so the value 1844674407370955161 fails. With digit 5 the bound is
    // 1844674407370955161, that value passes, and the result is exactly the maximum.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      return unexpected("value of " + std::string(what) + " exceeds u64::MAX");
    }
    value = value * 10 + digit;
    text.remove_prefix(1);
  }
  return value;
}

// Dot-separated identifiers; numeric ones in a pre-release have no leading zero.
// A pre-release ends where build metadata begins.
Result<std::string> take_identifiers(std::string_view& text, bool pre_release) {
  const std::string_view what = pre_release ? "pre-release identifier" : "build metadata";
  // A pre-release stops at the first '+', which leaves the build metadata for a later call. Build
  // metadata runs to the end, so any further '+' fails as a character that is not allowed.
  const std::size_t end = pre_release ? text.find('+') : text.npos;
  const std::string_view part = text.substr(0, end);
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = part.find('.', start);
    const std::string_view id = part.substr(start, dot == part.npos ? part.npos : dot - start);
    // This catches a leading, trailing or doubled dot, as in "1.0.0-alpha..1", and an empty list
    // right after '-' or '+'.
    if (id.empty()) return unexpected("empty identifier segment in " + std::string(what));
    bool numeric = true;
    for (char c : id) {
      if (!is_identifier_char(c)) {
        return unexpected("unexpected character '" + std::string(1, c) + "' in " +
                          std::string(what));
      }
      numeric = numeric && is_digit(c);
    }
    // Only identifiers made wholly of digits are checked, and only in a pre-release: "01" fails,
    // while "0" and "0a" pass. Build metadata accepts "01".
    if (pre_release && numeric && id.size() > 1 && id.front() == '0') {
      return unexpected("invalid leading zero in " + std::string(what));
    }
    if (dot == part.npos) break;
    start = dot + 1;
  }
  // Only the consumed part is removed; for a pre-release the '+' stays in the text for parse to
  // see.
  text.remove_prefix(part.size());
  return std::string(part);
}

Result<void> take_dot(std::string_view& text, std::string_view after) {
  if (text.empty()) {
    return unexpected("unexpected end of input while parsing " + std::string(after));
  }
  if (text.front() != '.') {
    return unexpected("unexpected character '" + std::string(1, text.front()) + "' after " +
                      std::string(after));
  }
  text.remove_prefix(1);
  return {};
}

}  // namespace

Result<SemanticVersion> SemanticVersion::parse(std::string_view text) {
  if (text.empty()) return unexpected(std::string("empty string, expected a semver version"));
  SemanticVersion version;
  auto major = take_number(text, "major version number");
  if (!major) return unexpected(major.error());
  version.major = *major;
  if (auto dot = take_dot(text, "major version number"); !dot) return unexpected(dot.error());
  auto minor = take_number(text, "minor version number");
  if (!minor) return unexpected(minor.error());
  version.minor = *minor;
  if (auto dot = take_dot(text, "minor version number"); !dot) return unexpected(dot.error());
  auto patch = take_number(text, "patch version number");
  if (!patch) return unexpected(patch.error());
  version.patch = *patch;

  // A '-' starts a pre-release only right after the patch number. A '-' inside build metadata is
  // an ordinary identifier character, so "1.0.0+b-1" has build "b-1" and no pre-release.
  if (!text.empty() && text.front() == '-') {
    text.remove_prefix(1);
    auto pre = take_identifiers(text, true);
    if (!pre) return unexpected(pre.error());
    version.pre_release = std::move(*pre);
  }
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    auto build = take_identifiers(text, false);
    if (!build) return unexpected(build.error());
    version.build_metadata = std::move(*build);
  }
  if (!text.empty()) {
    return unexpected("unexpected character '" + std::string(1, text.front()) +
                      "' after patch version number");
  }
  return version;
}

}  // namespace tavlora::host
