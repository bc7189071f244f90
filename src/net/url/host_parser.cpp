/*
 * append_host picks one of three routes by the input's first byte and the scheme. A bracketed
 * input becomes an IPv6 host. A non-special scheme gets an opaque host, percent-encoded. A special
 * scheme's input is percent-decoded when it holds "%", mapped to ASCII by the IDNA step and
 * checked for forbidden bytes. It becomes an IPv4 host when its last label is numeric. parse_host
 * runs the special route into a fresh string and passes the failure text on.
 */
#include "net/url/host_parser.h"

#include "net/url/byte_set.h"
#include "net/url/failure.h"
#include "net/url/idna.h"
#include "net/url/ip_address.h"
#include "net/url/percent_encoding.h"

namespace tavlora::net::url {
namespace {

// The length is given as 18 so that the leading NUL byte belongs to the view; a plain literal
// would end it there.
constexpr std::string_view kForbiddenHostBytes{"\0\t\n\r #/:<>?@[\\]^|", 18};
constexpr ByteSet kForbiddenHost(kForbiddenHostBytes);

constexpr ByteSet make_forbidden_domain() {
  std::string_view more =
      "\x01\x02\x03\x04\x05\x06\x07\x08\x0B\x0C\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17"
      "\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F%\x7F";
  // Built at compile time: the domain set is the host set plus the extra bytes.
  ByteSet set(kForbiddenHostBytes);
  set.add(more);
  return set;
}
constexpr ByteSet kForbiddenDomain = make_forbidden_domain();

bool contains_any(std::string_view text, const ByteSet& set) {
  for (char c : text) {
    if (set.contains(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

Unexpected<std::string> fail(std::string_view text) { return unexpected(std::string(text)); }

}  // namespace

Result<HostKind> append_host(std::string& out, std::string_view input, bool special) {
  if (!input.empty() && input.front() == '[') {
    // The size check ensures that the substr below is never handed a negative length when the
    // input is a lone "[".
    if (input.size() < 2 || input.back() != ']') return fail(kInvalidIpv6);
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return fail(kInvalidIpv6);
    out += '[';
    append_ipv6(out, *address);
    out += ']';
    return HostKind::ipv6;
  }
  if (!special) {
    if (contains_any(input, kForbiddenHost)) return fail(kInvalidDomainCharacter);
    append_percent_encoded(out, input, c0_control_set);
    // Only non-special schemes may have an empty host; a special one fails on the next line.
    return input.empty() ? HostKind::empty : HostKind::opaque;
  }
  if (input.empty()) return fail(kEmptyHost);

  // `out` may already hold text before this host, so the checks and the IPv4 rewrite work only on
  // what is appended from here.
  const std::size_t start = out.size();
  // Most hosts hold no escape; they skip the decoded copy.
  bool ok = input.find('%') == std::string_view::npos
                ? append_domain_to_ascii(out, input)
                : append_domain_to_ascii(out, percent_decode(input));
  if (!ok) return fail(kInvalidIdn);
  std::string_view ascii = std::string_view(out).substr(start);
  // This runs on the ASCII result, so it also catches bytes that came from percent-decoding or
  // IDNA mapping.
  if (contains_any(ascii, kForbiddenDomain)) return fail(kInvalidDomainCharacter);
  if (ends_in_a_number(ascii)) {
    auto address = parse_ipv4(ascii);
    if (!address) return fail(kInvalidIpv4);
    out.resize(start);
    append_ipv4(out, *address);
    return HostKind::ipv4;
  }
  return HostKind::domain;
}

}  // namespace tavlora::net::url

namespace tavlora::net {

Result<std::string> parse_host(std::string_view input) {
  std::string out;
  auto kind = url::append_host(out, input, true);
  if (!kind) return unexpected(std::move(kind.error()));
  return out;
}

}  // namespace tavlora::net
