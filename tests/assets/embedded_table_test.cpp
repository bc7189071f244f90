// The generated table against the folder it was made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

using namespace std::string_view_literals;

#include "file_helpers.h"
#include "host/assets/asset_provider.h"
#include "lonely_assets.h"
#include "site_assets.h"
#include "support/siphash.h"

namespace tavlora::host {
namespace {

// Each char goes through unsigned char because std::tolower is undefined for negative values other
// than EOF.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Equal counts, every folder file found with its bytes, and every folder path listed together show
// a one-to-one match between the table and the folder.
TEST(EmbeddedTable, EveryFileFoundWithItsBytes) {
  const auto files = test::files_under(TAVLORA_TEST_SITE_DIR);
  const EmbeddedAssets assets = embedded::site_assets();
  const EmbeddedAssetProvider provider(assets);
  ASSERT_EQ(assets.files.entries.size(), files.size());
  for (const auto& [path, bytes] : files) {
    const auto body = provider.get(path);
    ASSERT_TRUE(body) << path;
    EXPECT_EQ(*body, bytes) << path;
  }
  std::set<std::string> listed;
  for (const EmbeddedFile& file : assets.files.entries) listed.emplace(file.path);
  for (const auto& entry : files) EXPECT_TRUE(listed.contains(entry.first)) << entry.first;
}

TEST(EmbeddedTable, OtherPathsMissed) {
  const EmbeddedAssetProvider provider(embedded::site_assets());
  // Look-up is exact: no added or removed slashes, no case folding, no trimming of a trailing NUL,
  // and folders are not entries.
  for (std::string_view path : std::initializer_list<std::string_view>{"", "/", "index.html", "/INDEX.HTML", "/index.htm", "/index.html/", "/index.html\0"sv,
        "/assets", "/assets/app.js", "//index.html", "/docs", "/sub/"}) {
    EXPECT_FALSE(provider.get(path)) << path;
  }
}

TEST(EmbeddedTable, ScriptHashesMatchTheFilesInCaseInsensitiveOrder) {
  const auto files = test::files_under(TAVLORA_TEST_SITE_DIR);
  std::vector<std::string> scripts;
  for (const auto& entry : files) {
    if (entry.first.ends_with(".js")) scripts.push_back(entry.first);
  }
  // Sorting ignores case, which is the order the table's script hashes must follow.
  std::sort(scripts.begin(), scripts.end(),
            [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
  ASSERT_EQ(scripts.front(), "/assets/a-chunk.js");  // before "/assets/App.js"

  const EmbeddedAssets assets = embedded::site_assets();
  ASSERT_EQ(assets.script_hashes.size(), scripts.size());
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    EXPECT_EQ(assets.script_hashes[i].kind, CspHashKind::script);
    // Hashes are matched by position, so the order of script_hashes is checked as well as their
    // values.
    EXPECT_EQ(assets.script_hashes[i].value, test::expected_script_hash(files.at(scripts[i])))
        << scripts[i];
    // "'sha256-" is 8 characters, 32 digest bytes give 44 base64 characters, and the closing quote
    // adds 1: 53 in all.
    EXPECT_EQ(assets.script_hashes[i].value.size(), 53u);
  }
  // The site's page hashes are expected to be empty.
  EXPECT_TRUE(assets.page_hashes.empty());
}

TEST(EmbeddedTable, SlotsFollowTheKeyAndDisplacements) {
  const EmbeddedAssets assets = embedded::site_assets();
  const auto& map = assets.files;
  // One displacement pair per five entries, rounded up: 12 entries would need 3 pairs.
  EXPECT_EQ(map.displacements.size(), (map.entries.size() + 4) / 5);
  for (std::size_t slot = 0; slot < map.entries.size(); ++slot) {
    const std::string_view path = map.entries[slot].path;
    const SipHash128 h = siphash13_128(0, map.key, path);
    // The high 32 bits of the first hash half pick the pair; the low 32 bits of each half then
    // place the path.
    const DisplacementPair d = map.displacements[(h.first >> 32) % map.displacements.size()];
    const std::uint32_t f1 = static_cast<std::uint32_t>(h.first);
    const std::uint32_t f2 = static_cast<std::uint32_t>(h.second);
    // Every stored path must sit in exactly the slot this formula gives, or look-ups would miss
    // it.
    EXPECT_EQ((d.d2 + f1 * d.d1 + f2) % map.entries.size(), slot) << path;
  }
}

TEST(EmbeddedTable, BodiesStayInReadOnlyData) {
  // Two calls hand out views of the same static bytes: nothing is copied.
  const EmbeddedAssets a = embedded::site_assets();
  const EmbeddedAssets b = embedded::site_assets();
  EXPECT_EQ(a.files.entries.data(), b.files.entries.data());
  // find returns the entry, and its body points at the same bytes on both calls.
  EXPECT_EQ(a.files.find("/index.html")->body.data(), b.files.find("/index.html")->body.data());
}

TEST(BrotliBodies, BrokenStreamsAreAbsent) {
  std::string large(100'000, 'x');  // many 4,096-byte windows out
  // i * 7 % 26 cycles through all 26 letters, so the text is not one repeated byte.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i * 7 % 26);
  const auto good = test::compress(large);
  ASSERT_EQ(brotli_decompress(good), large);

  auto truncated = good;
  // A stream cut in half, one extra trailing byte, bytes that are not brotli at all and an empty
  // input all give no value. A body must be a complete stream that ends exactly at the last byte.
  truncated.resize(good.size() / 2);
  auto trailing = good;
  trailing.push_back(0);
  const std::vector<std::uint8_t> garbage{0xff, 0xff, 0xff, 0xff};
  EXPECT_FALSE(brotli_decompress(truncated));
  EXPECT_FALSE(brotli_decompress(trailing));
  EXPECT_FALSE(brotli_decompress(garbage));
  EXPECT_FALSE(brotli_decompress({}));
}

TEST(BrotliBodies, ABodyThatFailsIsNotFound) {
  static const std::uint8_t broken[] = {0xff, 0xff, 0xff};
  static const EmbeddedFile entries[] = {{"/index.html", broken}};
  static const DisplacementPair pairs[] = {{0, 0}};
  EmbeddedAssets assets;
  // With one entry every slot is taken modulo 1, giving 0, so key 7 and the zero pair still find
  // it.
  assets.files = {7, pairs, entries};
  const EmbeddedAssetProvider provider(assets);
  // find locates the entry without reading its body; only get fails, because decompression fails.
  ASSERT_NE(assets.files.find("/index.html"), nullptr);
  EXPECT_FALSE(provider.get("/index.html"));
}

TEST(EmbeddedTable, EmptyMapHoldsNothing) {
  // A default EmbeddedAssets has no entries, and a look-up in it finds nothing.
  const EmbeddedAssetProvider provider(EmbeddedAssets{});
  EXPECT_FALSE(provider.get("/index.html"));
}

TEST(EmbeddedTable, SingleFileTable) {
  // The single-entry table has a script but no index.html.
  const EmbeddedAssetProvider provider(embedded::lonely_assets());
  EXPECT_EQ(provider.get("/only.js"), "console.log(\"only\");\n");
  EXPECT_FALSE(provider.get("/index.html"));
  EXPECT_EQ(embedded::lonely_assets().script_hashes.size(), 1u);
}

}  // namespace
}  // namespace tavlora::host
