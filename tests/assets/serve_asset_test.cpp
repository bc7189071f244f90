// What the web view gets for each requested path.
#include "host/assets/serve_asset.h"

#include <gtest/gtest.h>

#include "file_helpers.h"
#include "lonely_assets.h"
#include "site_assets.h"

namespace tavlora::host {
namespace {

const std::string site = TAVLORA_TEST_SITE_DIR;

// The path is percent-decoded first. It is then tried as given, with one trailing "/" removed,
// with ".html" added and with "/index.html" added, before index.html is served as a fallback.
// Content type comes from the body's first bytes before the extension.
TEST(ServeAsset, Requests) {
  struct Case {
    std::string_view requested;
    std::string_view served_file;  // under the site folder
    std::string_view content_type;
  };
  const Case cases[] = {
      {"/", "index.html", "text/html"},
      {"", "index.html", "text/html"},
      {"/index.html", "index.html", "text/html"},
      {"/assets/App.js", "assets/App.js", "text/javascript"},
      {"/assets/App.js/", "assets/App.js", "text/javascript"},  // one trailing "/" removed
      {"/assets/style.css", "assets/style.css", "text/css"},
      {"/docs", "docs.html", "text/html"},                       // + ".html"
      {"/sub", "sub/index.html", "text/html"},                   // + "/index.html"
      {"/sub/", "sub/index.html", "text/html"},
      {"/no/such/route", "index.html", "text/html"},             // the page itself
      {"/assets/App.js//", "index.html", "text/html"},           // only one "/" removed
      {"/INDEX.HTML", "index.html", "text/html"},                // case-sensitive, falls back
      {"/ASSETS/APP.JS", "index.html", "text/html"},
      {"/assets/image%2Dname.png", "assets/image-name.png", "image/png"},
      {"/assets/image-name.png", "assets/image-name.png", "image/png"},
      {"/assets/picture.js", "assets/picture.js", "image/png"},  // the bytes tell first
      {"/logo.svg", "logo.svg", "image/svg+xml"},                // never sniffed
      {"/notes.txt", "notes.txt", "text/html"},                  // no known extension
      {"/caf%C3%A9.js", "caf\xC3\xA9.js", "text/javascript"},
      {"/caf%c3%a9.js", "caf\xC3\xA9.js", "text/javascript"},
      {"/caf%E9.js", "index.html", "text/html"},                 // U+FFFD: not held
      {"/%zz", "index.html", "text/html"},
      {"/%2F", "index.html", "text/html"},
  };
  const EmbeddedAssetProvider provider(embedded::site_assets());
  for (const Case& c : cases) {
    const auto served = serve_asset(provider, c.requested);
    ASSERT_TRUE(served) << c.requested;
    // Expected bytes come straight from the site folder, so the served body is compared after
    // decompression.
    EXPECT_EQ(served->body, test::read_file(site + "/" + std::string(c.served_file)))
        << c.requested;
    EXPECT_EQ(served->content_type, c.content_type) << c.requested;
  }
}

// Without index.html, root and unknown paths fail, yet a file that exists is still served.
TEST(ServeAsset, FailsOnlyWithoutThePage) {
  const EmbeddedAssetProvider provider(embedded::lonely_assets());
  EXPECT_FALSE(serve_asset(provider, "/"));
  EXPECT_FALSE(serve_asset(provider, "/missing.js"));
  const auto served = serve_asset(provider, "/only.js");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->content_type, "text/javascript");
}

// A table made by hand: the same look-up, with a key found by trial.
struct HandTable {
  // Owns each file's bytes for the table; it is filled once before the key search, so what it
  // holds does not move afterwards.
  std::vector<std::vector<std::uint8_t>> bodies;
  std::vector<EmbeddedFile> entries;
  // A single {0, 0} pair, so every path uses the same displacements and only the key varies.
  std::vector<DisplacementPair> pairs{{0, 0}};
  EmbeddedAssets assets;

  explicit HandTable(const std::vector<std::pair<std::string_view, std::vector<std::uint8_t>>>& files) {
    for (const auto& file : files) bodies.push_back(file.second);
    // Tries keys 1, 2, ... until every path lands in its own slot; the loop ends only when such a
    // key is found.
    for (std::uint64_t key = 1;; ++key) {
      // Each try starts from empty entries, and an empty path marks a free slot.
      entries.assign(files.size(), {});
      bool clash = false;
      for (std::size_t i = 0; i < files.size() && !clash; ++i) {
        EmbeddedFile& slot = entries[embedded_slot(key, pairs, files.size(), files[i].first)];
        // A slot that already holds a path marks a clash; the slot is still overwritten, but that
        // key is dropped.
        clash = !slot.path.empty();
        slot = {files[i].first, bodies[i]};
      }
      if (!clash) {
        // files is built from entries and pairs held by this object, so the table must stay alive
        // while assets is used.
        assets.files = {key, pairs, entries};
        return;
      }
    }
  }
};

// The broken "/docs" body makes the look-up go on to "/docs.html", which decompresses.
TEST(ServeAsset, ABrokenBodyGoesOnToTheNextFallback) {
  const HandTable table({{"/docs", {0xff, 0xff}},
                         {"/docs.html", test::compress("<html><body>docs</body></html>")},
                         {"/index.html", {0xff}}});
  const EmbeddedAssetProvider provider(table.assets);
  const auto served = serve_asset(provider, "/docs");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->body, "<html><body>docs</body></html>");
  // "/elsewhere" falls back to index.html, whose broken body makes the whole request fail.
  EXPECT_FALSE(serve_asset(provider, "/elsewhere"));  // the page itself is broken
}

// Hex digits match in either case, and a malformed escape ("%", "%4", "%G1") is kept as literal
// text. Decoded bytes that are not valid UTF-8 become U+FFFD, and "%00" yields a real NUL byte.
TEST(PercentDecode, Paths) {
  struct Case {
    std::string_view in, out;
  };
  const Case cases[] = {
      {"/a%2Db", "/a-b"},
      {"/a%2db", "/a-b"},
      {"/%41%42", "/AB"},
      {"%", "%"},
      {"/%4", "/%4"},
      {"/%G1", "/%G1"},
      {"/a b", "/a b"},
      {"/caf%C3%A9", "/caf\xC3\xA9"},
      {"/%E9", "/\xEF\xBF\xBD"},                                      // lone Latin-1 byte
      {"/%C3", "/\xEF\xBF\xBD"},                                      // cut short
      {"/%F0%9F%98", "/\xEF\xBF\xBD"},                                // one for the whole prefix
      {"/%ED%A0%80", "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},        // surrogate
      {"/%C0%AF", "/\xEF\xBF\xBD\xEF\xBF\xBD"},                       // overlong
      {"/%F0%9F%98%80", "/\xF0\x9F\x98\x80"},
      {"/%00", std::string_view("/\0", 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(percent_decode_path(c.in), c.out) << c.in;
}

// HTML is found after leading whitespace and without regard to case, and a tag name must end at a
// space or ">". SVG, script and style text give no type, so the extension decides.
TEST(SniffContentType, FirstBytes) {
  struct Case {
    std::string_view body, type;
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {"\x89PNG\r\n\x1a\n rest"sv, "image/png"},
      {"\xFF\xD8\xFF\xE0"sv, "image/jpeg"},
      {"GIF89a..", "image/gif"},
      {"RIFF\0\0\0\0WEBPVP8 "sv, "image/webp"},
      {"wOF2....", "font/woff2"},
      {"<!doctype html><html>", "text/html"},
      {"\n\t <HTML lang=en>", "text/html"},
      {"<p>text", "text/html"},
      {"<!-- note -->", "text/html"},
      {"<pre>", ""},  // "<p" must end the tag
      {"<svg xmlns=\"http://www.w3.org/2000/svg\">", ""},
      {"<?xml version=\"1.0\"?>", "text/xml"},
      {"export const x = 1;", ""},
      {"body { color: red }", ""},
      {"", ""},
  };
  // Each failure message shows the body that was sniffed.
  for (const Case& c : cases) EXPECT_EQ(sniff_content_type(c.body), c.type) << c.body;
}

}  // namespace
}  // namespace tavlora::host
