// The cookie file on disk: its exact layout, both readable forms, what a
// restart keeps, and saves that cannot be written.
#include "api/cookie_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>

#include "cookie_test_files.h"

namespace tavlora::api {
namespace {

using testing::read_file;
using testing_support::TempDir;
using testing::write_file;

// The parse result is dereferenced unchecked; every caller passes a well-formed URL.
net::Url url(std::string_view text) { return *net::Url::parse(text); }

// Fails the current test with the loader's error text when loading fails, then returns the shared
// jar.
std::shared_ptr<CookieJar> load(const std::filesystem::path& file) {
  auto jar = load_cookie_jar(file);
  EXPECT_TRUE(jar) << jar.error();
  return *jar;
}

// The size is read inside with_store, the jar's way of handing its store to a callback.
std::size_t count(CookieJar& jar) {
  std::size_t n = 0;
  jar.with_store([&](CookieStore& store) { n = store.cookies().size(); });
  return n;
}

class CookieFileTest : public ::testing::Test {
 protected:
  TempDir folder_;
  // Declared after folder_, so by member order the folder exists before this path is built from
  // it.
  std::filesystem::path file_ = folder_ / "cookies.json";
};

// A missing file gives an empty jar and creates nothing. The only cookie has no expiry and so is
// not written: the first save writes an empty array. The folder then holds just that file, so the
// save leaves nothing else behind.
TEST_F(CookieFileTest, FirstStartHasNoFileUntilTheFirstSave) {
  auto jar = load(file_);
  EXPECT_EQ(count(*jar), 0u);
  EXPECT_FALSE(std::filesystem::exists(file_));
  jar->store_response_cookies(std::vector<std::string>{"session=1"}, url("http://127.0.0.1/"));
  ASSERT_TRUE(save_cookies(*jar, file_).outcome);
  EXPECT_EQ(read_file(file_), "[]\n");
  // The file holds the session: only its owner may read it.
  struct stat info;
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  // Masking with 0777 keeps only the permission bits, which must be owner read and write.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1);
}

// The saved file is pinned as indented JSON ending in LF. For "a", the Domain loses its leading
// dot and becomes a "Suffix" domain, Path gives path flag true, SameSite=None adds Secure to
// raw_cookie, and the largest 64-bit Max-Age is written as the last expiry 9999-12-31T23:59:59Z.
// For "b", there is no Path, so it takes the request's default path "/api/v1" with flag false and
// a "HostOnly" domain, and control characters come out JSON-escaped. "session" has no expiry and
// "old" is already expired, so neither is written.
TEST_F(CookieFileTest, LayoutByteForByte) {
  CookieJar jar;
  jar.store_response_cookies(
      std::vector<std::string>{
          "a=1; Path=/api; Domain=.example.com; SameSite=None; Max-Age=9223372036854775807",
          "b=\"q\\\x01\t/\u00e9\"; Expires=Fri, 01 Jan 2100 00:00:00 GMT",
          "session=gone",
          "old=1; Max-Age=0"},
      url("http://www.example.com/api/v1/x"));
  ASSERT_TRUE(save_cookies(jar, file_).outcome);
  EXPECT_EQ(read_file(file_),
            "[\n"
            "  {\n"
            "    \"raw_cookie\": \"a=1; SameSite=None; Secure; Path=/api; Domain=example.com; "
            "Max-Age=9223372036854775807\",\n"
            "    \"path\": [\n"
            "      \"/api\",\n"
            "      true\n"
            "    ],\n"
            "    \"domain\": {\n"
            "      \"Suffix\": \"example.com\"\n"
            "    },\n"
            "    \"expires\": {\n"
            "      \"AtUtc\": \"9999-12-31T23:59:59Z\"\n"
            "    }\n"
            "  },\n"
            "  {\n"
            "    \"raw_cookie\": \"b=\\\"q\\\\\\u0001\\t/\u00e9\\\"; "
            "Expires=Fri, 01 Jan 2100 00:00:00 GMT\",\n"
            "    \"path\": [\n"
            "      \"/api/v1\",\n"
            "      false\n"
            "    ],\n"
            "    \"domain\": {\n"
            "      \"HostOnly\": \"www.example.com\"\n"
            "    },\n"
            "    \"expires\": {\n"
            "      \"AtUtc\": \"2100-01-01T00:00:00Z\"\n"
            "    }\n"
            "  }\n"
            "]\n");
}

// Only the two cookies with Max-Age survive the reload. "tab" is dropped, the header lists names
// in order, and find_csrf_token returns csrftoken's value.
TEST_F(CookieFileTest, ARestartKeepsPersistentCookiesAndDropsSessionCookies) {
  net::Url site = url("http://127.0.0.1:8000/api/v1/");
  {
    CookieJar jar;
    jar.store_response_cookies(
        std::vector<std::string>{"sessionid=s; Max-Age=3600; HttpOnly", "csrftoken=t; Max-Age=3600",
                                 "tab=1"},
        site);
    ASSERT_TRUE(save_cookies(jar, file_).outcome);
  }
  auto jar = load(file_);
  auto header = jar->cookie_header(site);
  EXPECT_EQ(header, "csrftoken=t; sessionid=s");
  EXPECT_EQ(jar->find_csrf_token(site), "t");
  // Saving what was loaded gives the same file.
  std::string before = read_file(file_);
  ASSERT_TRUE(save_cookies(*jar, file_).outcome);
  EXPECT_EQ(read_file(file_), before);
}

constexpr std::string_view kLive =
    R"({"raw_cookie":"a=1","path":["/",true],"domain":{"HostOnly":"127.0.0.1"},"expires":{"AtUtc":"2999-01-01T00:00:00Z"}})";
constexpr std::string_view kLive2 =
    R"({"raw_cookie":"b=2","path":["/",true],"domain":{"HostOnly":"127.0.0.1"},"expires":{"AtUtc":"2999-01-01T00:00:00Z"}})";

// An empty header means the load succeeded with an empty jar, since load() asserts success.
// Accepted forms are one JSON array with whitespace around it, or one record per line with
// optional CR and blanks. Per the rows, a single flaw discards every record, even the valid first
// one: a blank middle line, a BOM, bad UTF-8, a NUL, truncation, a raw_cookie without "=", extra
// nesting inside a known field, a missing, repeated or three-element field, a two-member domain,
// or a tag in the wrong letter case. Unknown members at any depth are ignored. A record may be a
// four-element array, a later duplicate replaces the earlier one, and expired records are skipped.
TEST_F(CookieFileTest, ReadableForms) {
  std::string a(kLive), b(kLive2);
  struct Case {
    std::string name, text, header;  // header "" : the jar starts empty
  } cases[] = {
      {"array", "[" + a + "," + b + "]", "a=1; b=2"},
      {"array in white space", " \r\n\t[ " + a + " ]\n\n", "a=1"},
      {"empty array", "[]", ""},
      {"lines", a + "\n" + b + "\n", "a=1; b=2"},
      {"lines without a last LF", a + "\n" + b, "a=1; b=2"},
      {"CRLF lines with blanks around", "  " + a + " \r\n" + b + "\r\n", "a=1; b=2"},
      {"blank line in the middle", a + "\n\n" + b + "\n", ""},
      {"empty file", "", ""},
      {"not JSON", "cookies", ""},
      {"truncated", "[" + a + "," + b.substr(0, 20), ""},
      {"byte-order mark", "\xEF\xBB\xBF[" + a + "]", ""},
      {"not UTF-8", "[" + a + "]\xff", ""},
      {"NUL after the array", "[" + a + "]" + std::string(1, '\0'), ""},
      {"NUL after a line", a + "\n" + b + std::string(1, '\0') + "\n", ""},
      {"one cookie without = in raw_cookie",
       "[" + a + R"(,{"raw_cookie":"b","path":["/",true],"domain":"NotPresent","expires":"SessionEnd"}])",
       ""},
      {"extra member",
       R"([{"raw_cookie":"a=1","extra":[1,{"x":null}],"path":["/",true],"domain":{"HostOnly":"127.0.0.1"},"expires":"SessionEnd"}])",
       "a=1"},
      {"deeply nested extra member",
       R"([{"raw_cookie":"a=1","extra":[[[[[[[[[[{"x":[[[]]]}]]]]]]]]]],"path":["/",true],"domain":{"HostOnly":"127.0.0.1"},"expires":"SessionEnd"}])",
       "a=1"},
      {"deeply nested path",
       R"([{"raw_cookie":"a=1","path":[[[[[[[[[["/"]]]]]]]]],true],"domain":{"HostOnly":"127.0.0.1"},"expires":"SessionEnd"}])",
       ""},
      {"fields as an array",
       R"([["a=1",["/",false],{"Suffix":"127.0.0.1"},{"SessionEnd":null}]])", "a=1"},
      {"missing expires", R"([{"raw_cookie":"a=1","path":["/",true],"domain":"Empty"}])", ""},
      {"repeated field",
       R"([{"raw_cookie":"a=1","raw_cookie":"a=2","path":["/",true],"domain":{"HostOnly":"127.0.0.1"},"expires":"SessionEnd"}])",
       ""},
      {"domain with two members",
       R"([{"raw_cookie":"a=1","path":["/",true],"domain":{"HostOnly":"127.0.0.1","Suffix":"x"},"expires":"SessionEnd"}])",
       ""},
      {"tag in other letter case",
       R"([{"raw_cookie":"a=1","path":["/",true],"domain":{"hostonly":"127.0.0.1"},"expires":"SessionEnd"}])",
       ""},
      {"path of three", R"([{"raw_cookie":"a=1","path":["/",true,1],"domain":"Empty","expires":"SessionEnd"}])", ""},
      {"later duplicate wins", "[" + a + "," + std::string(R"({"raw_cookie":"a=new","path":["/",false],"domain":{"Suffix":"127.0.0.1"},"expires":"SessionEnd"})") + "]",
       "a=new"},
      {"expired left out",
       R"([{"raw_cookie":"a=1","path":["/",true],"domain":{"HostOnly":"127.0.0.1"},"expires":{"AtUtc":"2001-01-01T00:00:00Z"}}])",
       ""},
  };
  // Every case overwrites the same file. The check after loading shows that loading never rewrites
  // it.
  for (const Case& c : cases) {
    write_file(file_, c.text);
    auto jar = load(file_);
    EXPECT_EQ(jar->cookie_header(url("http://127.0.0.1/")).value_or(""), c.header) << c.name;
    // A file that did not load stays until the next save replaces it.
    EXPECT_EQ(read_file(file_), c.text);
  }
}

// The "expires" field wins over the raw text: "s" loads as a session cookie despite Max-Age=99 and
// is not saved. "n" has no domain, so it is held (count 3) but never sent, and it is written back
// with "NotPresent" as a bare string. The expiry 01:30:00.75+01:00 is stored in UTC as 00:30:00Z,
// with the fraction dropped.
TEST_F(CookieFileTest, LoadedCookiesWithoutAnExpiryOrDomain) {
  write_file(file_,
             R"({"raw_cookie":"s=1; Max-Age=99","path":["/",true],"domain":{"HostOnly":"127.0.0.1"},"expires":"SessionEnd"})"
             "\n"
             R"({"raw_cookie":"n=1","path":["/",true],"domain":{"NotPresent":null},"expires":{"AtUtc":"2999-01-01T00:00:00Z"}})"
             "\n"
             R"({"raw_cookie":"f=1","path":["/",true],"domain":{"HostOnly":"127.0.0.1"},"expires":{"AtUtc":"2999-01-01T01:30:00.75+01:00"}})"
             "\n");
  auto jar = load(file_);
  EXPECT_EQ(count(*jar), 3u);
  // The session cookie is sent, the one without a domain is not.
  EXPECT_EQ(jar->cookie_header(url("http://127.0.0.1/")), "f=1; s=1");
  ASSERT_TRUE(save_cookies(*jar, file_).outcome);
  std::string text = read_file(file_);
  EXPECT_EQ(text.find("\"s=1"), std::string::npos);
  EXPECT_NE(text.find("\"n=1\",\n    \"path\": [\n      \"/\",\n      true\n    ],\n"
                      "    \"domain\": \"NotPresent\",\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\"AtUtc\": \"2999-01-01T00:30:00Z\""), std::string::npos) << text;
}

// Shifting 23:59:59 at -01:00 to UTC passes the end of year 9999, so the save clamps it to the
// last expiry, and the file then loads again with the cookie.
TEST_F(CookieFileTest, AnOffsetPastTheLastExpiryIsWrittenAsTheLastExpiry) {
  // 10000-01-01T00:59:59Z has no four-digit year: written as it is, the file
  // would not load again.
  write_file(file_,
             R"([{"raw_cookie":"a=1","path":["/",true],"domain":{"HostOnly":"127.0.0.1"},"expires":{"AtUtc":"9999-12-31T23:59:59-01:00"}}])");
  ASSERT_TRUE(save_cookies(*load(file_), file_).outcome);
  EXPECT_NE(read_file(file_).find("\"AtUtc\": \"9999-12-31T23:59:59Z\""), std::string::npos);
  EXPECT_EQ(load(file_)->cookie_header(url("http://127.0.0.1/")), "a=1");
}

// The OS error text for a directory is passed through unchanged, for both load and save.
TEST_F(CookieFileTest, AFolderInPlaceOfTheFile) {
  std::filesystem::create_directory(file_);
  auto loaded = load_cookie_jar(file_);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), "Is a directory");

  // A save that cannot be written fails and keeps every cookie in memory.
  CookieJar jar;
  jar.store_response_cookies(std::vector<std::string>{"p=1; Max-Age=60", "s=1"},
                             url("http://127.0.0.1/"));
  auto saved = save_cookies(jar, file_).outcome;
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "Is a directory");
  EXPECT_EQ(jar.cookie_header(url("http://127.0.0.1/")), "p=1; s=1");
  std::filesystem::path elsewhere = folder_ / "other.json";
  ASSERT_TRUE(save_cookies(jar, elsewhere).outcome);
  EXPECT_NE(read_file(elsewhere).find("p=1"), std::string::npos);
  // Nothing is left beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 2);
}

// What no regular file holds: a FIFO (opening it for reading would wait for
// a writer), an endless device, a file whose read fails once it is open.
TEST_F(CookieFileTest, NoRegularFileStartsAnEmptyJarAndTheNextSaveReplacesIt) {
  // make builds something other than a regular file at file_. The load runs on another thread with
  // a five-second limit, so a blocking open fails the test instead of hanging it.
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
  } cases[] = {
      {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      // A regular file to stat whose first read fails (EIO).
      {"read error", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/proc/self/mem", p); }},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(file_);
    c.make(file_);
    auto loading = std::async(std::launch::async, [&] { return load_cookie_jar(file_); });
    if (loading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      // Let a reader stuck on the FIFO go before failing.
      std::ofstream unblock(file_);
      FAIL() << c.name << ": loading waits";
    }
    auto jar = loading.get();
    ASSERT_TRUE(jar) << c.name << ": " << jar.error();
    EXPECT_EQ(count(**jar), 0u) << c.name;

    (*jar)->store_response_cookies(std::vector<std::string>{"p=1; Max-Age=60"}, url("http://127.0.0.1/"));
    ASSERT_TRUE(save_cookies(**jar, file_).outcome) << c.name;
    // symlink_status does not follow links: the save must replace the FIFO or link with a regular
    // file, not write through it to the device.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file_))) << c.name;
    EXPECT_EQ(load(file_)->cookie_header(url("http://127.0.0.1/")), "p=1") << c.name;
  }
}

TEST_F(CookieFileTest, AMissingFolderFailsTheSave) {
  CookieJar jar;
  // The save creates no missing parent folder, and the error is the OS text for ENOENT.
  auto saved = save_cookies(jar, folder_ / "gone" / "cookies.json").outcome;
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "No such file or directory");
}

TEST_F(CookieFileTest, APoisonedJarIsNotWritten) {
  write_file(file_, "previous");
  CookieJar jar;
  // A callback that throws inside with_store poisons the jar. Every later save then fails with
  // that text, and the old file content is left as it was.
  EXPECT_ANY_THROW(jar.with_store([](CookieStore&) { throw 1; }));
  auto saved = save_cookies(jar, file_).outcome;
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "cookie store lock poisoned");
  EXPECT_EQ(read_file(file_), "previous");
}

}  // namespace
}  // namespace tavlora::api
