#include "api/cookie_file_format.h"

#include <nlohmann/json.hpp>

#include "support/json.h"

namespace tavlora::api {
namespace {

// A JSON value that keeps every member of an object, repeats included: the
// file's reader must refuse a cookie that names a field twice.
struct JsonNode {
  enum class Kind { null, boolean, number, string, array, object };
  Kind kind = Kind::null;
  bool boolean = false;
  std::string string;
  std::vector<std::string> keys;  // object: keys[i] names items[i]
  std::vector<JsonNode> items;

  static JsonNode of(Kind kind) {
    JsonNode node;
    node.kind = kind;
    return node;
  }
};

// Builds a JsonNode from nlohmann's SAX events. What nests deeper than any
// cookie field is kept only as an empty container of its kind (an unknown
// member may hold anything), which also bounds the recursion of ~JsonNode.
class NodeBuilder {
 public:
  using json = nlohmann::json;
  static constexpr std::size_t kMaxDepth = 8;

  bool null() { return add({}); }
  bool boolean(bool b) {
    JsonNode node = JsonNode::of(JsonNode::Kind::boolean);
    node.boolean = b;
    return add(std::move(node));
  }
  // The cookie file holds no numbers; their value is never read.
  bool number_integer(json::number_integer_t) { return add(JsonNode::of(JsonNode::Kind::number)); }
  bool number_unsigned(json::number_unsigned_t) { return add(JsonNode::of(JsonNode::Kind::number)); }
  bool number_float(json::number_float_t, const std::string&) {
    return add(JsonNode::of(JsonNode::Kind::number));
  }
  bool string(std::string& s) {
    JsonNode node = JsonNode::of(JsonNode::Kind::string);
    node.string = std::move(s);
    return add(std::move(node));
  }
  bool binary(json::binary_t&) { return false; }
  bool start_object(std::size_t) { return open(JsonNode::Kind::object); }
  bool key(std::string& k) {
    if (skipped_ > 0) return true;
    open_.back().keys.push_back(std::move(k));
    return true;
  }
  bool end_object() { return close(JsonNode::Kind::object); }
  bool start_array(std::size_t) { return open(JsonNode::Kind::array); }
  bool end_array() { return close(JsonNode::Kind::array); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

  std::optional<JsonNode> take() { return std::move(root_); }

 private:
  bool open(JsonNode::Kind kind) {
    if (skipped_ > 0 || open_.size() >= kMaxDepth) {
      ++skipped_;
      return true;
    }
    open_.push_back(JsonNode::of(kind));
    return true;
  }
  bool close(JsonNode::Kind kind) {
    if (skipped_ > 0) return --skipped_ > 0 || add(JsonNode::of(kind));
    JsonNode done = std::move(open_.back());
    open_.pop_back();
    return add(std::move(done));
  }
  bool add(JsonNode node) {
    if (skipped_ > 0) return true;
    if (open_.empty()) {
      root_ = std::move(node);
    } else {
      open_.back().items.push_back(std::move(node));
    }
    return true;
  }

  std::vector<JsonNode> open_;
  std::size_t skipped_ = 0;  // open containers below the kept depth
  std::optional<JsonNode> root_;
};

// One JSON value with only blank, TAB, LF and CR around it.
std::optional<JsonNode> parse_json(std::string_view text) {
  // nlohmann skips a byte-order mark, and takes a NUL byte for the end of
  // the text; JSON allows neither.
  if (text.starts_with("\xEF\xBB\xBF") || text.find('\0') != std::string_view::npos)
    return std::nullopt;
  NodeBuilder builder;
  if (!nlohmann::json::sax_parse(text, &builder)) return std::nullopt;
  return builder.take();
}

std::optional<ParsedSetCookie> read_raw_cookie(const JsonNode& node) {
  if (node.kind != JsonNode::Kind::string) return std::nullopt;
  return parse_set_cookie(node.string);
}

std::optional<CookiePath> read_path(const JsonNode& node) {
  if (node.kind != JsonNode::Kind::array || node.items.size() != 2 ||
      node.items[0].kind != JsonNode::Kind::string ||
      node.items[1].kind != JsonNode::Kind::boolean) {
    return std::nullopt;
  }
  return CookiePath{node.items[0].string, node.items[1].boolean};
}

std::optional<CookieDomain> read_domain(const JsonNode& node) {
  using Kind = CookieDomain::Kind;
  auto unit = [](std::string_view tag) -> std::optional<CookieDomain> {
    if (tag == "NotPresent") return CookieDomain{Kind::not_present, {}};
    if (tag == "Empty") return CookieDomain{Kind::empty, {}};
    return std::nullopt;
  };
  if (node.kind == JsonNode::Kind::string) return unit(node.string);
  if (node.kind != JsonNode::Kind::object || node.items.size() != 1) return std::nullopt;
  const std::string& tag = node.keys[0];
  const JsonNode& value = node.items[0];
  if (value.kind == JsonNode::Kind::null) return unit(tag);
  if (value.kind != JsonNode::Kind::string) return std::nullopt;
  if (tag == "HostOnly") return CookieDomain{Kind::host_only, value.string};
  if (tag == "Suffix") return CookieDomain{Kind::suffix, value.string};
  return std::nullopt;
}

// The outer optional is the outcome; the inner one is none for "SessionEnd".
std::optional<std::optional<UtcInstant>> read_expires(const JsonNode& node) {
  using Outcome = std::optional<std::optional<UtcInstant>>;
  if (node.kind == JsonNode::Kind::string) {
    return node.string == "SessionEnd" ? Outcome{std::optional<UtcInstant>{}} : std::nullopt;
  }
  if (node.kind != JsonNode::Kind::object || node.items.size() != 1) return std::nullopt;
  const std::string& tag = node.keys[0];
  const JsonNode& value = node.items[0];
  if (tag == "SessionEnd" && value.kind == JsonNode::Kind::null) {
    return Outcome{std::optional<UtcInstant>{}};
  }
  if (tag != "AtUtc" || value.kind != JsonNode::Kind::string) return std::nullopt;
  auto instant = parse_rfc3339(value.string);
  if (!instant) return std::nullopt;
  // An offset can carry a legal text past the last instant the file can
  // write; kept as it is, the next save would make the file unreadable.
  return Outcome{std::min(*instant, kLatestCookieExpiry)};
}

std::optional<StoredCookie> read_cookie(const JsonNode& node) {
  static constexpr std::string_view kFields[] = {"raw_cookie", "path", "domain", "expires"};
  const JsonNode* fields[4] = {};
  if (node.kind == JsonNode::Kind::array) {
    if (node.items.size() != 4) return std::nullopt;
    for (std::size_t i = 0; i < 4; ++i) fields[i] = &node.items[i];
  } else if (node.kind == JsonNode::Kind::object) {
    for (std::size_t m = 0; m < node.items.size(); ++m) {
      for (int i = 0; i < 4; ++i) {
        if (node.keys[m] != kFields[i]) continue;
        if (fields[i]) return std::nullopt;  // named twice
        fields[i] = &node.items[m];
      }
    }
    for (const JsonNode* field : fields) {
      if (!field) return std::nullopt;
    }
  } else {
    return std::nullopt;
  }

  auto raw = read_raw_cookie(*fields[0]);
  auto path = read_path(*fields[1]);
  auto domain = read_domain(*fields[2]);
  auto expires = read_expires(*fields[3]);
  if (!raw || !path || !domain || !expires) return std::nullopt;
  return StoredCookie{std::move(*raw), std::move(*path), std::move(*domain), *expires};
}

std::optional<std::vector<StoredCookie>> read_array_form(std::string_view text) {
  auto root = parse_json(text);
  if (!root || root->kind != JsonNode::Kind::array) return std::nullopt;
  std::vector<StoredCookie> cookies;
  for (const JsonNode& item : root->items) {
    auto cookie = read_cookie(item);
    if (!cookie) return std::nullopt;
    cookies.push_back(std::move(*cookie));
  }
  return cookies;
}

std::optional<std::vector<StoredCookie>> read_line_form(std::string_view text) {
  std::vector<StoredCookie> cookies;
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    auto node = parse_json(line);
    if (!node) return std::nullopt;
    auto cookie = read_cookie(*node);
    if (!cookie) return std::nullopt;
    cookies.push_back(std::move(*cookie));
  }
  return cookies;
}

// Written directly in the file's fixed layout (the indented JSON form, two
// blanks a level): several times faster than building JSON values first.
// `scratch` keeps its buffer from cookie to cookie.
void append_cookie_object(std::string& out, std::string& scratch, const StoredCookie& cookie,
                          UtcInstant expires) {
  out += "  {\n    \"raw_cookie\": ";
  scratch.clear();
  append_set_cookie_text(scratch, cookie.raw_cookie);
  append_json_string(out, scratch);
  out += ",\n    \"path\": [\n      ";
  append_json_string(out, cookie.path.text);
  out += cookie.path.from_attribute ? ",\n      true\n    ],\n" : ",\n      false\n    ],\n";
  out += "    \"domain\": ";
  switch (cookie.domain.kind) {
    case CookieDomain::Kind::host_only:
    case CookieDomain::Kind::suffix:
      out += cookie.domain.kind == CookieDomain::Kind::host_only ? "{\n      \"HostOnly\": "
                                                                 : "{\n      \"Suffix\": ";
      append_json_string(out, cookie.domain.text);
      out += "\n    },\n";
      break;
    case CookieDomain::Kind::not_present: out += "\"NotPresent\",\n"; break;
    case CookieDomain::Kind::empty: out += "\"Empty\",\n"; break;
  }
  out += "    \"expires\": {\n      \"AtUtc\": \"";
  append_rfc3339_utc(out, expires);
  out += "\"\n    }\n  }";
}

}  // namespace

std::optional<std::vector<StoredCookie>> read_cookie_file_text(std::string_view text) {
  if (auto cookies = read_array_form(text)) return cookies;
  return read_line_form(text);
}

std::string cookie_file_text(const CookieStore& store, UtcInstant now) {
  std::string out = "[";
  // The layout's fixed part of an object is about 150 bytes: most texts fit
  // without growing the buffer.
  out.reserve(2 + store.cookies().size() * 256);
  std::string scratch;
  bool first = true;
  for (const auto& [key, cookie] : store.cookies()) {
    if (!cookie.expires || cookie.expired_at(now)) continue;
    out += first ? "\n" : ",\n";
    first = false;
    append_cookie_object(out, scratch, cookie, *cookie.expires);
  }
  out += first ? "]\n" : "\n]\n";
  return out;
}

}  // namespace tavlora::api
