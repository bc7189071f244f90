#include "net/url/host_parser.h"

#include "net/url/failure.h"
#include "net/url/idna.h"
#include "net/url/ip_address.h"
#include "net/url/percent_encoding.h"

namespace tavlora::net::url {
namespace {

bool is_forbidden_host_byte(unsigned char c) {
  switch (c) {
    case 0x00: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':':
    case '<': case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain_byte(unsigned char c) {
  return is_forbidden_host_byte(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

Result<Host> parse_opaque_host(std::string_view input) {
  for (char c : input) {
    if (is_forbidden_host_byte(static_cast<unsigned char>(c))) {
      return unexpected(std::string(kInvalidDomainCharacter));
    }
  }
  Host host{{}, input.empty() ? HostKind::empty : HostKind::opaque};
  append_percent_encoded(host.text, input, c0_control_set);
  return host;
}

}  // namespace

Result<Host> parse_host(std::string_view input, bool special) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return unexpected(std::string(kInvalidIpv6));
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return unexpected(std::string(kInvalidIpv6));
    Host host{"[", HostKind::ipv6};
    append_ipv6(host.text, *address);
    host.text += ']';
    return host;
  }
  if (!special) return parse_opaque_host(input);
  if (input.empty()) return unexpected(std::string(kEmptyHost));

  auto ascii = domain_to_ascii(percent_decode(input));
  if (!ascii) return unexpected(std::string(kInvalidIdn));
  for (char c : *ascii) {
    if (is_forbidden_domain_byte(static_cast<unsigned char>(c))) {
      return unexpected(std::string(kInvalidDomainCharacter));
    }
  }
  if (ends_in_a_number(*ascii)) {
    auto address = parse_ipv4(*ascii);
    if (!address) return unexpected(std::string(kInvalidIpv4));
    Host host{{}, HostKind::ipv4};
    append_ipv4(host.text, *address);
    return host;
  }
  return Host{std::move(*ascii), HostKind::domain};
}

}  // namespace tavlora::net::url

namespace tavlora::net {

Result<std::string> parse_host(std::string_view input) {
  auto host = url::parse_host(input, true);
  if (!host) return unexpected(std::move(host.error()));
  return std::move(host->text);
}

}  // namespace tavlora::net
