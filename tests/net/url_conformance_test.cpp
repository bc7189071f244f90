// The web-platform-tests URL data, case by case.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "net/url.h"
#include "url_parts.h"

namespace tavlora::net {
namespace {

using nlohmann::json;

// JSON test data may hold lone surrogate escapes; a URL string can't, so
// they read as U+FFFD, the way a browser converts them.
std::string replace_lone_surrogates(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  auto surrogate_at = [&](std::size_t i, char lo, char hi) {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return false;
    char c = static_cast<char>(text[i + 3] | 0x20);
    return (text[i + 2] | 0x20) == 'd' && c >= lo && c <= hi;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] != 'u') {
      out += text[i];
      out += text[++i];
      continue;
    }
    if (surrogate_at(i, '8', 'b')) {
      if (surrogate_at(i + 6, 'c', 'f')) {
        out.append(text, i, 12);
        i += 11;
      } else {
        out += "\\uFFFD";
        i += 5;
      }
      continue;
    }
    if (surrogate_at(i, 'c', 'f')) {
      out += "\\uFFFD";
      i += 5;
      continue;
    }
    out += text[i];
  }
  return out;
}

json load(const std::string& name) {
  const std::string path = std::string(TAVLORA_TESTDATA_DIR) + "/wpt-url/" + name;
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::stringstream text;
  text << file.rdbuf();
  return json::parse(replace_lone_surrogates(text.str()));
}

std::string describe(const json& c) {
  std::string s = "input " + json(c["input"]).dump();
  if (c.contains("base")) s += " base " + c["base"].dump();
  return s;
}

std::string search_of(const Url& url) {
  auto q = url.query();
  return q && !q->empty() ? "?" + std::string(*q) : "";
}

std::string hash_of(const Url& url) {
  auto f = url.fragment();
  return f && !f->empty() ? "#" + std::string(*f) : "";
}

std::string host_of(const Url& url) {
  std::string host(url.host().value_or(""));
  if (url.port()) host += ":" + std::to_string(*url.port());
  return host;
}

// ICU 72 carries the UTS #46 tables of Unicode 15.0; the test data follows a
// later revision. Inputs that the data expects to succeed and that hold a
// code point whose status changed since are the known exceptions:
// - disallowed in 15.0, mapped later: U+04C0, the Georgian capitals
//   U+10A0..U+10C5, U+2132, U+2183 and the CJK compatibility ideographs
//   U+2F868, U+2F874, U+2F91F, U+2F95F, U+2F9BF;
// - disallowed in 15.0, ignored later: U+115F, U+1160, U+17B4, U+180E,
//   U+206B, U+FFA0, U+1D175;
// - unassigned in 15.0: U+32931, U+32B9A (CJK Extension J);
// - U+1E9E maps to "ss" in 15.0 and to U+00DF later.
bool changed_after_unicode_15(char32_t cp) {
  static const std::set<char32_t> singles = {0x04C0,  0x115F,  0x1160,  0x17B4,  0x180E,  0x1E9E,
                                             0x206B,  0x2132,  0x2183,  0xFFA0,  0x1D175, 0x2F868,
                                             0x2F874, 0x2F91F, 0x2F95F, 0x2F9BF, 0x32931, 0x32B9A};
  return (cp >= 0x10A0 && cp <= 0x10C5) || singles.count(cp);
}

bool is_icu_version_exception(const std::string& input) {
  for (std::size_t i = 0; i < input.size();) {
    unsigned char lead = static_cast<unsigned char>(input[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < input.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(input[i + k]) & 0x3F);
    }
    if (changed_after_unicode_15(cp)) return true;
    i += length;
  }
  return false;
}

void check_url_case(const json& c) {
  SCOPED_TRACE(describe(c));
  std::optional<Url> base;
  if (c["base"].is_string()) {
    auto parsed = Url::parse(c["base"].get<std::string>());
    ASSERT_TRUE(parsed.has_value());
    base = std::move(*parsed);
  }
  auto url = Url::parse(c["input"].get<std::string>(), base ? &*base : nullptr);
  if (c.value("failure", false)) {
    EXPECT_FALSE(url.has_value()) << url->href();
    return;
  }
  ASSERT_TRUE(url.has_value()) << url.error();
  EXPECT_EQ(url->href(), c["href"].get<std::string>());
  EXPECT_EQ(std::string(url->scheme()) + ":", c["protocol"].get<std::string>());
  const auto credentials = testing::credentials_of(*url);
  EXPECT_EQ(credentials.username, c["username"].get<std::string>());
  EXPECT_EQ(credentials.password, c["password"].get<std::string>());
  EXPECT_EQ(url->host().value_or(""), c["hostname"].get<std::string>());
  EXPECT_EQ(host_of(*url), c["host"].get<std::string>());
  EXPECT_EQ(url->port() ? std::to_string(*url->port()) : "", c["port"].get<std::string>());
  EXPECT_EQ(url->path(), c["pathname"].get<std::string>());
  EXPECT_EQ(search_of(*url), c["search"].get<std::string>());
  if (c.contains("hash")) {
    EXPECT_EQ(hash_of(*url), c["hash"].get<std::string>());
  }
  // The serialisation parses back to itself.
  auto again = Url::parse(url->href());
  ASSERT_TRUE(again.has_value()) << again.error();
  EXPECT_EQ(again->href(), url->href());
}

TEST(UrlConformance, UrlTestData) {
  for (const json& c : load("urltestdata.json")) {
    if (c.is_object()) check_url_case(c);
  }
}

// Both IDNA files are read the same way: the host of "https://<input>/x".
void check_host_case(const json& c) {
  SCOPED_TRACE(describe(c));
  auto url = Url::parse("https://" + c["input"].get<std::string>() + "/x");
  if (c["output"].is_null()) {
    EXPECT_FALSE(url.has_value()) << url->href();
    return;
  }
  const std::string output = c["output"];
  ASSERT_TRUE(url.has_value()) << url.error();
  EXPECT_EQ(url->host().value_or(""), output);
  EXPECT_EQ(url->path(), "/x");
  EXPECT_EQ(url->href(), "https://" + output + "/x");
}

void check_host_cases(const std::string& file) {
  for (const json& c : load(file)) {
    if (!c.is_object() || c["input"] == "") continue;
    if (!c["output"].is_null() && is_icu_version_exception(c["input"])) continue;
    check_host_case(c);
  }
}

TEST(UrlConformance, ToAscii) { check_host_cases("toascii.json"); }

TEST(UrlConformance, IdnaTestV2) { check_host_cases("IdnaTestV2.json"); }

TEST(UrlConformance, PercentEncodingUtf8) {
  for (const json& c : load("percent-encoding.json")) {
    if (!c.is_object()) continue;
    const std::string input = c["input"];
    const std::string output = c["output"]["utf-8"];
    SCOPED_TRACE(describe(c));
    auto url = Url::parse("https://doesnotmatter.invalid/?" + input + "#" + input);
    ASSERT_TRUE(url.has_value()) << url.error();
    EXPECT_EQ(url->query().value_or(""), output);
    EXPECT_EQ(url->fragment().value_or(""), output);
  }
}

}  // namespace
}  // namespace tavlora::net
