// The program's own table, made from the built front end.
#include <gtest/gtest.h>

#include <regex>

#include "file_helpers.h"
#include "frontend_assets.h"
#include "host/assets/serve_asset.h"

namespace tavlora::host {
namespace {

// The folder comes from a build-time macro naming the built front end.
const std::filesystem::path dist = TAVLORA_FRONTEND_DIST_DIR;

// Counts the non-overlapping matches by measuring from the first sregex_iterator to the end one.
std::size_t count(const std::string& text, const std::regex& pattern) {
  return static_cast<std::size_t>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), {}));
}

// Reads width bytes from at, most significant first; width stays at 4 or less to fit the result,
// and callers keep at + width inside bytes.
std::uint32_t big_endian(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// Each built file must be served with its bytes, and each .js file's hash must appear among
// script_hashes.
TEST(FrontendTable, EveryBuiltFileFoundWithItsBytesAndHash) {
  const auto files = test::files_under(dist);
  const EmbeddedAssets assets = embedded::frontend_assets();
  const EmbeddedAssetProvider provider(assets);
  ASSERT_EQ(assets.files.entries.size(), files.size());
  std::size_t scripts = 0;
  for (const auto& [path, bytes] : files) {
    EXPECT_EQ(provider.get(path), bytes) << path;
    if (path.ends_with(".js")) ++scripts;
  }
  ASSERT_EQ(assets.script_hashes.size(), scripts);
  std::size_t matched = 0;
  for (const auto& [path, bytes] : files) {
    if (!path.ends_with(".js")) continue;
    const std::string hash = test::expected_script_hash(bytes);
    // Every entry equal to the file's hash adds one, so matched counts hits against the whole
    // list.
    for (const CspHash& h : assets.script_hashes) matched += h.value == hash;
  }
  EXPECT_EQ(matched, scripts);
}

TEST(FrontendTable, PageShape) {
  const std::string page = test::read_file(dist / "index.html");
  EXPECT_TRUE(page.starts_with("<!doctype html>"));
  EXPECT_NE(page.find("<html lang=\"en\">"), std::string::npos);
  EXPECT_NE(page.find("<meta charset=\"UTF-8\""), std::string::npos);
  EXPECT_NE(page.find("<meta name=\"viewport\""), std::string::npos);
  EXPECT_NE(page.find("<title>Tavlora</title>"), std::string::npos);
  EXPECT_NE(page.find("<link rel=\"icon\" type=\"image/png\" "
                      "href=\"/assets/logos/tv-lettermark-logo.png\""),
            std::string::npos);
  // \b keeps "<script" from matching inside a longer tag name, so exactly one script tag is
  // allowed.
  EXPECT_EQ(count(page, std::regex("<script\\b")), 1u);
  EXPECT_EQ(count(page, std::regex(
                "<script type=\"module\" crossorigin src=\"/assets/index-[^\"/]+\\.js\">")),
            1u);
  EXPECT_EQ(count(page, std::regex("rel=\"stylesheet\"")), 1u);
  EXPECT_EQ(count(page, std::regex("href=\"/assets/index-[^\"/]+\\.css\"")), 1u);
  EXPECT_TRUE(std::regex_search(page, std::regex("<body>\\s*<div id=\"app\"></div>\\s*</body>")));
}

TEST(FrontendTable, Images) {
  const std::string png = test::read_file(dist / "assets/logos/tv-lettermark-logo.png");
  // PNG layout: an 8-byte signature, then the first chunk's 4-byte length and its type at 12.
  // Width sits at 16 and height at 20, with bit depth at 24 and colour type at 25.
  ASSERT_TRUE(png.starts_with("\x89PNG\r\n\x1a\n"));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(big_endian(png, 16, 4), 1000u);
  EXPECT_EQ(big_endian(png, 20, 4), 1000u);
  EXPECT_EQ(png[24], 8);  // bits per channel
  EXPECT_EQ(png[25], 6);  // RGBA

  const std::string jpeg = test::read_file(dist / "assets/logos/desktop-logo.jpeg");
  ASSERT_TRUE(jpeg.starts_with("\xFF\xD8"));
  // The scan starts after the 2-byte start marker. Each segment is a 2-byte marker plus a length
  // that counts itself, and it stops at a baseline (C0) or progressive (C2) frame header.
  std::size_t at = 2;
  while (at + 9 < jpeg.size() && !(jpeg[at + 1] == '\xC0' || jpeg[at + 1] == '\xC2')) {
    at += 2 + big_endian(jpeg, at + 2, 2);  // the next marker segment
  }
  // Running out of bytes without finding a frame header fails here.
  ASSERT_LT(at + 9, jpeg.size());
  // In the frame header, after the 2-byte marker and 2-byte length, comes a 1-byte precision, then
  // height at +5 and width at +7.
  EXPECT_EQ(big_endian(jpeg, at + 5, 2), 1254u);  // height
  EXPECT_EQ(big_endian(jpeg, at + 7, 2), 1254u);  // width

  for (const char* svg : {"favicon.svg", "icons.svg"}) {
    EXPECT_TRUE(test::read_file(dist / svg).starts_with("<svg")) << svg;
  }
}

TEST(FrontendTable, ServingTheBuiltPage) {
  const EmbeddedAssetProvider provider(embedded::frontend_assets());
  const std::string page = test::read_file(dist / "index.html");
  std::smatch bundle;
  // The bundle's hashed name is taken from the page, so the test follows each build.
  ASSERT_TRUE(std::regex_search(page, bundle, std::regex("src=\"(/assets/index-[^\"]+\\.js)\"")));
  const std::string bundle_path = bundle[1];

  // A single trailing "/" still serves the bundle.
  for (const std::string& requested : {bundle_path, bundle_path + "/"}) {
    const auto served = serve_asset(provider, requested);
    ASSERT_TRUE(served) << requested;
    EXPECT_EQ(served->body, test::read_file(dist / bundle_path.substr(1)));
    EXPECT_EQ(served->content_type, "text/javascript");
  }
  // %2D decodes to "-" before the look-up.
  const auto logo = serve_asset(provider, "/assets/logos/tv%2Dlettermark%2Dlogo.png");
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->content_type, "image/png");
  const auto jpeg = serve_asset(provider, "/assets/logos/desktop-logo.jpeg");
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->content_type, "image/jpeg");
  const auto favicon = serve_asset(provider, "/favicon.svg");
  ASSERT_TRUE(favicon);
  EXPECT_EQ(favicon->content_type, "image/svg+xml");
  // The root, an empty path, an unknown route and a wrongly-cased file name all get index.html as
  // text/html.
  for (std::string_view requested : {"/", "", "/admin/students", "/INDEX.HTML"}) {
    const auto served = serve_asset(provider, requested);
    ASSERT_TRUE(served) << requested;
    EXPECT_EQ(served->body, page);
    EXPECT_EQ(served->content_type, "text/html");
  }
}

}  // namespace
}  // namespace tavlora::host
