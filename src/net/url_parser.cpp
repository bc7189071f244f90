// The basic URL parser: one pass over the input that writes the
// serialisation as it goes and records where each component lies.
#include <cstddef>
#include <string>

#include "net/url.h"
#include "net/url/ascii.h"
#include "net/url/byte_set.h"
#include "net/url/failure.h"
#include "net/url/host_parser.h"
#include "net/url/input_cleaning.h"
#include "net/url/path_segment.h"
#include "net/url/percent_encoding.h"
#include "net/url/special_scheme.h"
#include "support/ascii_case.h"

namespace tavlora::net {

using namespace url;

namespace {

// Stands for the end of input in the code point each state gets; at() returns it for any index
// outside the input, -1 and the input's size included.
constexpr int kEof = -1;

// One value per state function of UrlBuilder; run_state dispatches on it, and a state changes it
// to hand the next byte, or the same one again, to another state.
enum class State {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

// The bytes that end a run of ordinary input in each state.
constexpr ByteSet kAuthorityStops("@/?#");
// The special variants also stop at a backslash, which special schemes read as a slash.
constexpr ByteSet kSpecialAuthorityStops("@/?#\\");
constexpr ByteSet kHostStops(":/?#[]");
constexpr ByteSet kSpecialHostStops(":/?#[]\\");
constexpr ByteSet kPathStops("/?#");
constexpr ByteSet kSpecialPathStops("/?#\\");
// A space stops an opaque path so that opaque_path_state can decide for each one whether it must
// be escaped.
constexpr ByteSet kOpaquePathStops("?# ");
constexpr ByteSet kQueryStops("#");

// Used by Url::parse, outside the builder, to turn a failure text into the error of a Result.
Unexpected<std::string> fail(std::string_view text) { return unexpected(std::string(text)); }

bool is_scheme_byte(int c) {
  return is_ascii_alphanumeric(static_cast<char>(c)) || c == '+' || c == '-' || c == '.';
}

}  // namespace

// Holds the state of one parse: the input, the optional base, the Url being written, and the
// credentials, buffer and segment in progress. Url::parse builds one per call and calls run()
// once.
class UrlBuilder {
 public:
  UrlBuilder(std::string_view input, const Url* base) : in_(input), base_(base) {}
  Result<Url> run();

 private:
  using Index = std::ptrdiff_t;

  // The states of the basic URL parser, one function each, named as the
  // standard names them. Each reads the code point `c` at `p_` (kEof past
  // the end), may move `p_` and change `state_`, and returns false when the
  // input is no valid URL, with the reason in `failure_`.
  bool run_state(int c);
  bool scheme_start_state(int c);
  bool scheme_state(int c);
  bool no_scheme_state(int c);
  bool special_relative_or_authority_state(int c);
  bool path_or_authority_state(int c);
  bool relative_state(int c);
  bool relative_slash_state(int c);
  bool special_authority_slashes_state(int c);
  bool special_authority_ignore_slashes_state(int c);
  bool authority_state(int c);
  bool host_state(int c);  // the hostname state too
  bool port_state(int c);
  bool file_state(int c);
  bool file_slash_state(int c);
  bool file_host_state(int c);
  bool path_start_state(int c);
  bool path_state(int c);
  bool opaque_path_state(int c);
  bool query_state(int c);
  bool fragment_state(int c);

  // Always returns false, so a state can end with return fail(...).
  bool fail(std::string text) {
    failure_ = std::move(text);
    return false;
  }
  bool fail(std::string_view text) { return fail(std::string(text)); }

  // Bytes are widened through unsigned char, so 0xE9 gives 233 rather than a negative value that
  // could be confused with kEof.
  int at(Index i) const {
    const auto u = static_cast<std::size_t>(i);
    return i >= 0 && u < in_.size() ? static_cast<unsigned char>(in_[u]) : kEof;
  }
  std::string_view rest(Index p) const { return in_.substr(static_cast<std::size_t>(p)); }
  // The input from `from` up to `to`; from <= to.
  std::string_view slice(Index from, Index to) const {
    return in_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  }
  // Moves the pointer past `count` bytes handled in one go.
  void skip(std::size_t count) { p_ += static_cast<Index>(count); }
  // Where the next byte of `stops` is from `p` on, or the end: a plain
  // stretch of a component is then handled in one go.
  Index find_any(Index p, const ByteSet& stops) const {
    auto i = static_cast<std::size_t>(p);
    while (i < in_.size() && !stops.contains(static_cast<unsigned char>(in_[i]))) ++i;
    return static_cast<Index>(i);
  }
  // The output length as a 32-bit offset; the length check in Url::parse keeps it in range.
  std::uint32_t size() const { return static_cast<std::uint32_t>(out().size()); }
  std::string& out() { return url_.href_; }
  const std::string& out() const { return url_.href_; }
  std::string_view scheme() const {
    // scheme_end_ is the offset of the ":", so this is the lower-cased scheme without it.
    return std::string_view(url_.href_).substr(0, url_.scheme_end_);
  }
  std::string_view host() const {
    return std::string_view(url_.href_).substr(url_.host_start_, url_.host_end_ - url_.host_start_);
  }
  // Everything from path_start_ to the end of the output, so it is the path alone only while no
  // query or fragment has been written.
  std::string_view path() const { return std::string_view(url_.href_).substr(url_.path_start_); }

  void set_scheme(std::string_view scheme);
  void end_scheme();
  void begin_authority();
  void end_host(HostKind kind);
  Result<void> set_host(std::string_view input);
  void copy_authority(const Url& from);
  void copy_query(const Url& from);
  bool inherit_from_base(int c);
  bool begin_query_or_fragment(int c);
  void start_query();
  void start_fragment();
  void shorten_path();
  void begin_segment();
  void end_segment(int c);
  std::string_view buffer(Index p) const { return slice(buffer_start_, p); }
  void finish();

  std::string_view in_;
  const Url* base_;
  Url url_;
  State state_ = State::scheme_start;
  Index p_ = 0;  // the pointer into the input
  std::string failure_;
  // Set by end_scheme from the scheme written; decides whether a backslash counts as a slash and
  // which stop and encode sets apply.
  bool special_ = false;
  Index buffer_start_ = 0;  // where the authority, host or port text began
  // Set once an "@" has ended a stretch of credentials; a later "@" is then kept inside them as
  // "%40".
  bool at_sign_seen_ = false;
  // True between "[" and "]" in the host, where a ":" belongs to an IPv6 address rather than
  // starting a port.
  bool inside_brackets_ = false;
  // Set by the first ":" in the credentials; bytes before it go to username_, all later ones,
  // further colons included, to password_.
  bool password_token_seen_ = false;
  // Kept percent-encoded here until begin_authority writes them into the output.
  std::string username_;
  std::string password_;
  // Where the "/" of the path segment being read stands in the output.
  std::optional<std::uint32_t> segment_start_;
};

// Writes a scheme not read from the input, the base's or "file", when a reference reaches
// relative_state or file_state with nothing written yet.
void UrlBuilder::set_scheme(std::string_view scheme) {
  out().assign(scheme);
  end_scheme();
}

void UrlBuilder::end_scheme() {
  // Host and path both start right after the ":" until an authority moves them, so a URL with no
  // authority has an empty host range.
  url_.scheme_end_ = size();
  out() += ':';
  special_ = is_special_scheme(scheme());
  url_.host_start_ = url_.host_end_ = url_.path_start_ = size();
}

// Writes "//" and the credentials; the host follows.
void UrlBuilder::begin_authority() {
  // Truncating to just past the ":" lets it run again, as file_state and then file_host_state do,
  // without doubling the "//".
  out().resize(url_.scheme_end_ + 1);
  out() += "//";
  out() += username_;
  if (!password_.empty()) {
    out() += ':';
    out() += password_;
  }
  // Example: username "u" and password "p" give "//u:p@"; username "u" alone gives "//u@"; neither
  // gives just "//".
  if (!username_.empty() || !password_.empty()) out() += '@';
  url_.host_start_ = size();
}

void UrlBuilder::end_host(HostKind kind) {
  // The path starts where the host ends unless a port follows; port_state moves path_start_ past
  // any port it writes. A host just written has no port yet.
  url_.host_end_ = url_.path_start_ = size();
  url_.host_kind_ = kind;
  url_.port_.reset();
}

Result<void> UrlBuilder::set_host(std::string_view input) {
  begin_authority();
  // append_host parses the host text and writes its canonical form straight into the output,
  // returning the kind of host or an error.
  auto kind = append_host(out(), input, special_);
  if (!kind) return unexpected(std::move(kind.error()));
  end_host(*kind);
  return {};
}

void UrlBuilder::copy_authority(const Url& from) {
  // Only ever called with a base of the same scheme, so offsets carry over.
  out().resize(url_.scheme_end_ + 1);
  std::uint32_t begin = from.scheme_end_ + 1;
  // The base's text from just after its ":" up to authority_end(), so "//", credentials, host and
  // port come over as the base has them.
  out().append(from.href_, begin, from.authority_end() - begin);
  url_.host_start_ = from.host_start_;
  url_.host_end_ = from.host_end_;
  url_.host_kind_ = from.host_kind_;
  url_.port_ = from.port_;
  url_.path_start_ = size();
}

void UrlBuilder::copy_query(const Url& from) {
  if (auto q = from.query()) {
    // start_query writes the "?" and records its offset; the base's query text follows it.
    start_query();
    out() += *q;
  }
}

// Takes the base's host, path and query, as a reference without a path of
// its own does; false when `c` begins such a path.
bool UrlBuilder::inherit_from_base(int c) {
  copy_authority(*base_);
  out() += base_->path();
  if (c == '#' || c == kEof) copy_query(*base_);
  // True once c is "?", "#" or the end; any other byte starts a path of the reference, and the
  // caller then trims the copied base path.
  return begin_query_or_fragment(c) || c == kEof;
}

// Handles the two bytes that end a path or opaque path; for any other byte it changes nothing and
// returns false.
bool UrlBuilder::begin_query_or_fragment(int c) {
  if (c == '?') {
    start_query();
    state_ = State::query;
  } else if (c == '#') {
    start_fragment();
    state_ = State::fragment;
  } else {
    return false;
  }
  return true;
}

void UrlBuilder::start_query() {
  url_.query_start_ = size();
  out() += '?';
}

void UrlBuilder::start_fragment() {
  url_.fragment_start_ = size();
  out() += '#';
}

// Drops the last segment with its "/": "/a/b" becomes "/a" and "/a" becomes empty. In a file URL a
// path that is only a normalized drive letter, "/C:", stays.
void UrlBuilder::shorten_path() {
  std::string_view p = path();
  if (p.empty()) return;
  if (scheme() == "file" && p.size() == 3 && is_normalized_windows_drive_letter(p.substr(1))) {
    return;
  }
  out().resize(url_.path_start_ + p.rfind('/'));
}

// Runs when the segment opened by begin_segment ends; the segment is the output after its "/". A
// ".." drops itself and the segment before it, a "." only itself, and when the path ends there a
// "/" is put back: "/a/b" then "/.." at the end gives "/a/". When a slash follows, the next
// begin_segment writes it instead.
void UrlBuilder::end_segment(int c) {
  bool slash = c == '/' || (special_ && c == '\\');
  std::uint32_t start = *segment_start_;
  segment_start_.reset();
  std::string_view segment = std::string_view(out()).substr(start + 1);
  if (is_double_dot(segment)) {
    out().resize(start);
    shorten_path();
    if (!slash) out() += '/';
  } else if (is_single_dot(segment)) {
    out().resize(start);
    if (!slash) out() += '/';
  } else if (start == url_.path_start_ && is_windows_drive_letter(segment) && scheme() == "file") {
    out()[start + 2] = ':';
  }
}

// Writes the segment's "/" and remembers its offset; path_state opens a segment this way whenever
// none is open.
void UrlBuilder::begin_segment() {
  segment_start_ = size();
  out() += '/';
}

void UrlBuilder::finish() {
  // A path that starts with an empty segment would read back as a host.
  if (url_.host_kind_ == HostKind::none && !url_.opaque_path_ && path().starts_with("//")) {
    // Example: a path "//x" with no host becomes "/.//x"; query and fragment, written after the
    // path, move by the two inserted bytes.
    out().insert(url_.path_start_, "/.");
    url_.path_start_ += 2;
    if (url_.query_start_ != Url::kNone) url_.query_start_ += 2;
    if (url_.fragment_start_ != Url::kNone) url_.fragment_start_ += 2;
  }
}

// Visits each index from 0 to the size, the last as kEof, so the states see the end. A state reads
// a byte again by decrementing p_ before the loop's increment and skips ahead by leaving p_ on the
// last byte it used. The loop stops only when the state run at the size leaves p_ there; one that
// steps back is given the end again.
Result<Url> UrlBuilder::run() {
  // Room for the input plus a few added bytes such as "//" or "/."; the output may still grow past
  // it.
  out().reserve(in_.size() + 8);
  const Index n = static_cast<Index>(in_.size());
  for (p_ = 0;; ++p_) {
    if (!run_state(at(p_))) return unexpected(std::move(failure_));
    if (p_ == n) break;
  }
  finish();
  return std::move(url_);
}

bool UrlBuilder::run_state(int c) {
  switch (state_) {
    case State::scheme_start:
      return scheme_start_state(c);
    case State::scheme:
      return scheme_state(c);
    case State::no_scheme:
      return no_scheme_state(c);
    case State::special_relative_or_authority:
      return special_relative_or_authority_state(c);
    case State::path_or_authority:
      return path_or_authority_state(c);
    case State::relative:
      return relative_state(c);
    case State::relative_slash:
      return relative_slash_state(c);
    case State::special_authority_slashes:
      return special_authority_slashes_state(c);
    case State::special_authority_ignore_slashes:
      return special_authority_ignore_slashes_state(c);
    case State::authority:
      return authority_state(c);
    case State::host:
      return host_state(c);
    case State::port:
      return port_state(c);
    case State::file:
      return file_state(c);
    case State::file_slash:
      return file_slash_state(c);
    case State::file_host:
      return file_host_state(c);
    case State::path_start:
      return path_start_state(c);
    case State::path:
      return path_state(c);
    case State::opaque_path:
      return opaque_path_state(c);
    case State::query:
      return query_state(c);
    case State::fragment:
      return fragment_state(c);
  }
  return true;
}

bool UrlBuilder::scheme_start_state(int c) {
  // A scheme must begin with an ASCII letter; otherwise the same byte is read again in no_scheme.
  if (c != kEof && is_ascii_alpha(static_cast<char>(c))) {
    out() += ascii_lower(static_cast<char>(c));
    state_ = State::scheme;
  } else {
    state_ = State::no_scheme;
    --p_;
  }
  return true;
}

bool UrlBuilder::scheme_state(int c) {
  if (c != kEof && is_scheme_byte(c)) {
    // The whole run of scheme bytes in one go.
    Index end = p_ + 1;
    while (end < static_cast<Index>(in_.size()) && is_scheme_byte(at(end))) ++end;
    // Scheme bytes are lower-cased as they are written, so "HTTP" and "http" compare equal later.
    for (char ch : slice(p_, end)) out() += ascii_lower(ch);
    // p_ ends on the last scheme byte, and the loop's increment brings the next one.
    p_ = end - 1;
  } else if (c == ':') {
    end_scheme();
    if (scheme() == "file") {
      state_ = State::file;
    } else if (special_ && base_ && base_->scheme() == scheme()) {
      state_ = State::special_relative_or_authority;
    } else if (special_) {
      state_ = State::special_authority_slashes;
    } else if (at(p_ + 1) == '/') {
      state_ = State::path_or_authority;
      ++p_;
    } else {
      url_.opaque_path_ = true;
      state_ = State::opaque_path;
    }
  } else {
    // No scheme after all: start over from the first byte.
    out().clear();
    state_ = State::no_scheme;
    // With -1 the loop's increment restarts at index 0, so input such as "foo/bar", with no ":"
    // after its scheme bytes, is read as a relative reference.
    p_ = -1;
  }
  return true;
}

bool UrlBuilder::no_scheme_state(int c) {
  // A reference without a scheme needs a base.
  if (!base_) return fail(kRelativeWithoutBase);
  if (base_->opaque_path_) {
    // Against an opaque base only a fragment is allowed: "mailto:x#y" with "#z" keeps the base up
    // to its fragment and gives "mailto:x#z".
    if (c != '#') return fail(kRelativeWithOpaqueBase);
    // The base ends at its fragment's "#", or at its end when it has no fragment.
    std::uint32_t end = base_->fragment_start_ != Url::kNone
                            ? base_->fragment_start_
                            : static_cast<std::uint32_t>(base_->href_.size());
    url_ = *base_;
    out().resize(end);
    url_.fragment_start_ = Url::kNone;
    special_ = base_->is_special();
    start_fragment();
    state_ = State::fragment;
  } else {
    state_ = base_->scheme() == "file" ? State::file : State::relative;
    --p_;
  }
  return true;
}

bool UrlBuilder::special_relative_or_authority_state(int c) {
  // "//" makes the reference carry an authority; the first "/" is skipped here and the second by
  // the loop's increment.
  if (c == '/' && at(p_ + 1) == '/') {
    state_ = State::special_authority_ignore_slashes;
    ++p_;
  } else {
    state_ = State::relative;
    --p_;
  }
  return true;
}

bool UrlBuilder::path_or_authority_state(int c) {
  // Reached after "scheme:/"; a second "/" starts the authority text at the next byte, anything
  // else is read again as the path's first byte.
  if (c == '/') {
    state_ = State::authority;
    buffer_start_ = p_ + 1;
  } else {
    state_ = State::path;
    --p_;
  }
  return true;
}

bool UrlBuilder::relative_state(int c) {
  // Empty output means no scheme was read, so the reference takes the base's.
  if (out().empty()) set_scheme(base_->scheme());
  if (c == '/' || (special_ && c == '\\')) {
    state_ = State::relative_slash;
  } else if (!inherit_from_base(c)) {
    shorten_path();
    state_ = State::path;
    --p_;
  }
  return true;
}

bool UrlBuilder::relative_slash_state(int c) {
  if (special_ && (c == '/' || c == '\\')) {
    state_ = State::special_authority_ignore_slashes;
  } else if (c == '/') {
    state_ = State::authority;
    buffer_start_ = p_ + 1;
  } else {
    copy_authority(*base_);
    state_ = State::path;
    --p_;
  }
  return true;
}

bool UrlBuilder::special_authority_slashes_state(int c) {
  state_ = State::special_authority_ignore_slashes;
  if (c == '/' && at(p_ + 1) == '/') {
    ++p_;
  } else {
    --p_;
  }
  return true;
}

bool UrlBuilder::special_authority_ignore_slashes_state(int c) {
  if (c != '/' && c != '\\') {
    state_ = State::authority;
    // buffer_start_ marks the first byte of the authority text, which is read again in
    // authority_state.
    buffer_start_ = p_;
    --p_;
  }
  return true;
}

bool UrlBuilder::authority_state(int c) {
  // Credentials are built only at each "@". Example: "a:b@c@host" gives username "a" and password
  // "b%40c": the first ":" switches to the password, and the second "@" writes the first one as
  // "%40".
  if (c == '@') {
    if (at_sign_seen_) (password_token_seen_ ? password_ : username_) += "%40";
    at_sign_seen_ = true;
    for (char ch : slice(buffer_start_, p_)) {
      if (ch == ':' && !password_token_seen_) {
        password_token_seen_ = true;
        continue;
      }
      append_percent_encoded(password_token_seen_ ? password_ : username_,
                             static_cast<unsigned char>(ch), userinfo_set);
    }
    buffer_start_ = p_ + 1;
  } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\')) {
    // An "@" right before the end of the authority leaves no host.
    if (at_sign_seen_ && p_ == buffer_start_) return fail(kEmptyHost);
    // The host is read again from where the authority's text began.
    p_ = buffer_start_ - 1;
    state_ = State::host;
  } else {
    // Ordinary bytes are skipped in one go up to the next byte that could end the authority or the
    // credentials.
    p_ = find_any(p_ + 1, special_ ? kSpecialAuthorityStops : kAuthorityStops) - 1;
  }
  return true;
}

bool UrlBuilder::host_state(int c) {
  // The text from buffer_start_ is the host, ended by a ":" outside brackets, where a port
  // follows, or by a byte that ends the authority. In "[::1]:8080" only the last ":" is outside
  // the brackets.
  if (c == ':' && !inside_brackets_) {
    // An empty host before a port fails for every scheme; at the end only special schemes fail on
    // one.
    if (p_ == buffer_start_) return fail(kEmptyHost);
    if (auto set = set_host(buffer(p_)); !set) return fail(std::move(set.error()));
    buffer_start_ = p_ + 1;
    state_ = State::port;
  } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\')) {
    if (special_ && p_ == buffer_start_) return fail(kEmptyHost);
    if (auto set = set_host(buffer(p_)); !set) return fail(std::move(set.error()));
    state_ = State::path_start;
    --p_;
  } else if (c == '[') {
    inside_brackets_ = true;
  } else if (c == ']') {
    inside_brackets_ = false;
  } else {
    // The jump stops at "[" and "]" too, so inside_brackets_ is updated for each of them.
    p_ = find_any(p_ + 1, special_ ? kSpecialHostStops : kHostStops) - 1;
  }
  return true;
}

bool UrlBuilder::port_state(int c) {
  if (c != kEof && is_ascii_digit(static_cast<char>(c))) {
    // Digits accumulate in the buffer, the whole run in one go.
    while (is_ascii_digit(static_cast<char>(at(p_ + 1)))) ++p_;
    return true;
  }
  if (c != kEof && c != '/' && c != '?' && c != '#' && !(special_ && c == '\\')) {
    return fail(kInvalidPort);
  }
  if (p_ != buffer_start_) {
    unsigned long value = 0;
    for (char d : slice(buffer_start_, p_)) {
      value = value * 10 + static_cast<unsigned>(d - '0');
      // Checked after each digit, so a long run of digits fails before the value can overflow;
      // leading zeros are accepted, ":0080" reading as 80.
      if (value > 65535) return fail(kInvalidPort);
    }
    if (value != default_port(scheme())) {
      url_.port_ = static_cast<std::uint16_t>(value);
      out() += ':';
      out() += std::to_string(value);
      url_.path_start_ = size();
    }
  }
  state_ = State::path_start;
  --p_;
  return true;
}

bool UrlBuilder::file_state(int c) {
  if (out().empty()) set_scheme("file");
  // Each file URL gets "//" and an empty host first; an inherited base authority replaces them.
  begin_authority();
  end_host(HostKind::empty);
  if (c == '/' || c == '\\') {
    state_ = State::file_slash;
  } else if (base_ && base_->scheme() == "file") {
    if (!inherit_from_base(c)) {
      if (!starts_with_windows_drive_letter(rest(p_))) {
        shorten_path();
      } else {
        out().resize(url_.path_start_);
      }
      state_ = State::path;
      --p_;
    }
  } else {
    state_ = State::path;
    --p_;
  }
  return true;
}

bool UrlBuilder::file_slash_state(int c) {
  if (c == '/' || c == '\\') {
    state_ = State::file_host;
    buffer_start_ = p_ + 1;
    return true;
  }
  if (base_ && base_->scheme() == "file") {
    copy_authority(*base_);
    std::string_view base_path = base_->path();
    std::string_view first =
        base_path.empty() ? base_path : base_path.substr(1, base_path.find('/', 1) - 1);
    if (!starts_with_windows_drive_letter(rest(p_)) && is_normalized_windows_drive_letter(first)) {
      out() += '/';
      out() += first;
    }
  }
  state_ = State::path;
  --p_;
  return true;
}

bool UrlBuilder::file_host_state(int c) {
  if (c != kEof && c != '/' && c != '\\' && c != '?' && c != '#') return true;
  std::string_view text = buffer(p_);
  // Decremented now so that whichever branch follows reads the ending byte again in its next
  // state.
  --p_;
  if (is_windows_drive_letter(text)) {
    // The drive letter was no host: it starts the path.
    begin_segment();
    out() += text;
    state_ = State::path;
  } else if (text.empty()) {
    state_ = State::path_start;
  } else {
    if (auto set = set_host(text); !set) return fail(std::move(set.error()));
    if (host() == "localhost") {
      out().resize(url_.host_start_);
      end_host(HostKind::empty);
    }
    state_ = State::path_start;
  }
  return true;
}

bool UrlBuilder::path_start_state(int c) {
  // Special schemes always get a path, at least "/"; a leading slash or backslash is consumed and
  // path_state writes the "/". Non-special URLs may end, or go straight to a query or fragment,
  // with an empty path.
  if (special_) {
    state_ = State::path;
    if (c != '/' && c != '\\') --p_;
  } else if (!begin_query_or_fragment(c) && c != kEof) {
    state_ = State::path;
    if (c != '/') --p_;
  }
  return true;
}

bool UrlBuilder::path_state(int c) {
  // A segment's "/" is written when its first byte or the end arrives; the slash that ends a
  // segment is written by the next call, not here.
  if (!segment_start_) begin_segment();
  if (c == kEof || c == '/' || (special_ && c == '\\') || c == '?' || c == '#') {
    end_segment(c);
    begin_query_or_fragment(c);
  } else {
    // Copies with the path set up to the next slash, "?", "#" or end; skip leaves p_ on the
    // stopping byte and the decrement makes the loop read it again.
    skip(append_percent_encoded_until(out(), rest(p_),
                                      special_ ? kSpecialPathStops : kPathStops, path_set));
    --p_;
  }
  return true;
}

bool UrlBuilder::opaque_path_state(int c) {
  if (begin_query_or_fragment(c)) {
    // the path is complete
  } else if (c == ' ') {
    // A space right before "?" or "#" would be lost to trimming once the
    // query or fragment is gone.
    int next = at(p_ + 1);
    // Example: "a b" keeps its space, while "a ?q" writes "a%20?q".
    out() += (next == '?' || next == '#') ? "%20" : " ";
  } else if (c != kEof) {
    // Only control and non-ASCII bytes are escaped in an opaque path.
    skip(append_percent_encoded_until(out(), rest(p_), kOpaquePathStops, c0_control_set));
    --p_;
  }
  return true;
}

bool UrlBuilder::query_state(int c) {
  if (c == '#') {
    start_fragment();
    state_ = State::fragment;
  } else if (c != kEof) {
    skip(append_percent_encoded_until(out(), rest(p_), kQueryStops,
                                      special_ ? special_query_set : query_set));
    --p_;
  }
  return true;
}

bool UrlBuilder::fragment_state(int c) {
  if (c != kEof) {
    append_percent_encoded(out(), rest(p_), fragment_set);
    // The rest of the input is the fragment; with p_ on the last byte only the end is left to
    // read.
    p_ = static_cast<Index>(in_.size()) - 1;
  }
  return true;
}

Result<Url> Url::parse(std::string_view input, const Url* base) {
  // Offsets are 32-bit; a byte grows to at most nine (U+FFFD, encoded).
  std::size_t base_size = base ? base->href_.size() : 0;
  // kNone bounds every offset: nine bytes per input byte, plus the base's size and 64 bytes of
  // slack, must stay below it.
  if (input.size() > (kNone - 64 - base_size) / 9) return fail(kTooLong);
  // A default-constructed Url holds no URL and can serve as no base.
  if (base && base->href_.empty()) base = nullptr;
  std::string storage;
  // clean_input is handed storage, which stays alive until run() has returned.
  return UrlBuilder(clean_input(input, storage), base).run();
}

}  // namespace tavlora::net
