// URLs as the WHATWG URL Standard parses and serialises them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/expected.h"

namespace tavlora::net {

enum class HostKind { none, domain, ipv4, ipv6, opaque, empty };

// A parsed URL. It keeps its serialisation (href) and the offsets of its
// components, so reading a component never allocates.
class Url {
 public:
  // Parses `input` against an optional base. Fails with one of the parser's
  // texts: "empty host", "invalid international domain name",
  // "invalid port number", "invalid IPv4 address", "invalid IPv6 address",
  // "invalid domain character", "relative URL without a base",
  // "relative URL with a cannot-be-a-base base"; or "URL too long" past some
  // 450 MB, which the component offsets cannot address.
  static Result<Url> parse(std::string_view input, const Url* base = nullptr);

  const std::string& href() const { return href_; }
  std::string_view scheme() const;  // lower case, without ":"
  HostKind host_kind() const { return host_kind_; }
  // The serialised host: ASCII domain, dotted IPv4, "[...]" IPv6, opaque.
  std::optional<std::string_view> host() const;
  // Absent when the URL has none or it equals the scheme's default port.
  std::optional<std::uint16_t> port() const { return port_; }
  std::string_view path() const;  // serialised path ("/a/b", or opaque)
  std::optional<std::string_view> query() const;     // without "?"
  std::optional<std::string_view> fragment() const;  // without "#"
  bool is_special() const;

  // Replaces the query with `query` (already encoded), or removes it.
  void set_query(std::optional<std::string_view> query);

  friend bool operator==(const Url& a, const Url& b) { return a.href_ == b.href_; }

 private:
  friend class UrlBuilder;  // the parser fills the fields below
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  // Where the scheme, "//", credentials, host and port end.
  std::uint32_t authority_end() const;
  std::uint32_t path_end() const;

  std::string href_;
  std::uint32_t scheme_end_ = 0;  // index of ":"
  // Without a host these three sit just after ":". A "/." that keeps a path
  // beginning "//" from reading as a host lies before path_start_.
  std::uint32_t host_start_ = 0;
  std::uint32_t host_end_ = 0;  // index of ":" before a port, or the path
  std::uint32_t path_start_ = 0;
  std::uint32_t query_start_ = kNone;     // index of "?"
  std::uint32_t fragment_start_ = kNone;  // index of "#"
  std::optional<std::uint16_t> port_;
  HostKind host_kind_ = HostKind::none;
  bool opaque_path_ = false;
};

// The host parser on its own, for a special scheme: the serialised host
// ("example.com", "127.0.0.1", "[::1]") or the parser's failure text.
Result<std::string> parse_host(std::string_view input);

// The application/x-www-form-urlencoded byte serializer: A-Z a-z 0-9 * - . _
// stay, a space becomes "+", every other byte "%XX" (upper-case hex).
void append_form_urlencoded(std::string& out, std::string_view bytes);

}  // namespace tavlora::net
