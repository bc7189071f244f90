/*
 * Tests how ApiState stores and uses its API base URL, and how ApiState::create prepares its data
 * folder. set_api_base_url trims the text, checks it and stores it in the shared BaseUrlCell.
 * build_request_url reads that text again on every call and resolves a request path against it.
 * When the cell is marked poisoned, any call that needs the stored base fails. A helper class
 * forks child processes so a test can check which leftover temporary files create removes.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "api/api_state.h"
#include "temp_dir.h"

namespace tavlora::api {
namespace {

namespace fs = std::filesystem;

// Builds a bare ApiState whose only set member is a BaseUrlCell holding the given text, with no
// client or cookie jar, so the URL functions can be tested in isolation.
std::shared_ptr<ApiState> state_with_base(std::string base) {
  auto state = std::make_shared<ApiState>();
  state->base_url = std::make_shared<BaseUrlCell>();
  state->base_url->text = std::move(base);
  return state;
}

// Reads the raw cell text, so tests see exactly what set_api_base_url wrote or kept.
std::string stored(const ApiState& state) { return state.base_url->text; }

// Whitespace is trimmed from both ends and one '/' is added only when the text does not already
// end in one. Scheme and host case is kept as typed. A query gets the slash after it ("?x=1/"),
// and any absolute URL is accepted, including one such as mailto.
TEST(SetApiBaseUrl, StoresTrimmedWithOneSlash) {
  const std::pair<const char*, const char*> cases[] = {
      {"  https://school.example/api/v1 \n", "https://school.example/api/v1/"},
      {"https://school.example/api/v1/", "https://school.example/api/v1/"},
      {"\xE3\x80\x80http://HOST.example/A\xC2\xA0", "http://HOST.example/A/"},
      {"HTTPS://Host.Example/api/v1/", "HTTPS://Host.Example/api/v1/"},
      {"https://h.example/api?x=1", "https://h.example/api?x=1/"},
      {"mailto:someone@example.com", "mailto:someone@example.com/"},
  };
  for (const auto& [input, text] : cases) {
    auto state = state_with_base("http://old.example/");
    const auto set = set_api_base_url(*state, input);
    ASSERT_TRUE(set.has_value()) << input << ": " << set.error();
    EXPECT_EQ(stored(*state), text);
  }
}

// Emptiness is judged after trimming, so whitespace-only input gives the same message as "". Parse
// failures carry the "invalid base_url: " prefix, and every refusal leaves the old text in the
// cell.
TEST(SetApiBaseUrl, RefusalsKeepTheStoredValue) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "base_url must not be empty"},
      {" \t\r\n ", "base_url must not be empty"},
      {"school.example/api/v1", "invalid base_url: relative URL without a base"},
      {"http://school.example:65536/", "invalid base_url: invalid port number"},
      {"http:///", "invalid base_url: empty host"},
  };
  for (const auto& [input, text] : cases) {
    auto state = state_with_base("http://old.example/");
    const auto set = set_api_base_url(*state, input);
    ASSERT_FALSE(set.has_value()) << input;
    EXPECT_EQ(set.error(), text);
    EXPECT_EQ(stored(*state), "http://old.example/");
  }
}

// Leading slashes are stripped, so a path always resolves under the base. "//evil.example/x"
// therefore becomes a path segment, not a new host. "../v2/x" climbs out of "v1/", and empty or
// all-slash input yields the base itself. Absolute URLs replace the base and come back normalised,
// with scheme and host in lower case and the default port 443 dropped.
TEST(BuildRequestUrl, ResolvesAgainstTheBase) {
  auto state = state_with_base("http://127.0.0.1:8000/api/v1/");
  const std::pair<const char*, const char*> cases[] = {
      {"/auth/csrf/", "http://127.0.0.1:8000/api/v1/auth/csrf/"},
      {"auth/csrf/", "http://127.0.0.1:8000/api/v1/auth/csrf/"},
      {"///auth/csrf/", "http://127.0.0.1:8000/api/v1/auth/csrf/"},
      {" students/?page=2#top ", "http://127.0.0.1:8000/api/v1/students/?page=2#top"},
      {"../v2/x", "http://127.0.0.1:8000/api/v2/x"},
      {"", "http://127.0.0.1:8000/api/v1/"},
      {"  \t", "http://127.0.0.1:8000/api/v1/"},
      {"///", "http://127.0.0.1:8000/api/v1/"},
      {"//evil.example/x", "http://127.0.0.1:8000/api/v1/evil.example/x"},
      {"https://other.example:443/a", "https://other.example/a"},
      {"HTTPS://Other.Example/a", "https://other.example/a"},
  };
  for (const auto& [path, url] : cases) {
    const auto built = build_request_url(*state, path);
    ASSERT_TRUE(built.has_value()) << path << ": " << built.error();
    EXPECT_EQ(built->href(), url) << path;
  }
  // Errors from parsing an absolute URL are returned without the "invalid base_url: " prefix.
  EXPECT_EQ(build_request_url(*state, "http://exa mple/").error(), "invalid domain character");
}

// The stored text is parsed on each call rather than cached. Here it is trimmed, the scheme and
// host are lower-cased and the fragment is gone. A base with no trailing slash still gets one
// before joining, so "x" lands under /api/.
TEST(BuildRequestUrl, BaseTextIsTrimmedAndParsedEachTime) {
  auto state = state_with_base(" HTTP://H.example/api#frag ");
  EXPECT_EQ(build_request_url(*state, "")->href(), "http://h.example/api");
  auto no_slash = state_with_base("http://h.example/api");
  EXPECT_EQ(build_request_url(*no_slash, "x")->href(), "http://h.example/api/x");
}

// The setter accepts a cannot-be-a-base URL. Resolving a relative path against it then fails, but
// an absolute URL still resolves because it does not use the base.
TEST(BuildRequestUrl, CannotBeABaseBase) {
  auto state = state_with_base("http://old.example/");
  ASSERT_TRUE(set_api_base_url(*state, "mailto:someone@example.com").has_value());
  EXPECT_EQ(build_request_url(*state, "students/").error(), "relative URL with a cannot-be-a-base base");
  EXPECT_TRUE(build_request_url(*state, "https://x.example/").has_value());
}

// Once the cell is poisoned, any call that needs the base fails with the lock message, but an
// absolute URL never reads it and still succeeds. Empty input is refused before the lock is
// reached, so it still gets the emptiness message. The stored text stays untouched.
TEST(BuildRequestUrl, PoisonedLock) {
  auto state = state_with_base("http://127.0.0.1:8000/api/v1/");
  state->base_url->poisoned = true;
  EXPECT_EQ(build_request_url(*state, "students/").error(), "api base_url lock poisoned");
  EXPECT_EQ(build_request_url(*state, "https://x.example/a")->href(), "https://x.example/a");
  EXPECT_EQ(set_api_base_url(*state, "http://new.example/").error(), "api base_url lock poisoned");
  EXPECT_EQ(set_api_base_url(*state, "").error(), "base_url must not be empty");
  EXPECT_EQ(stored(*state), "http://127.0.0.1:8000/api/v1/");
}

using testing_support::TempDir;

// Starting from a folder that does not exist, create makes the nested app folder with owner-only
// permissions. It derives cookies.json inside that folder without creating the file, and starts
// from default_api_base_url().
TEST(ApiStateCreate, FirstStartMakesTheFolder) {
  TempDir roaming;
  const auto created = ApiState::create(roaming.path() / "deeper", "org.tavlora.desktop");
  ASSERT_TRUE(created.has_value()) << created.error();
  const auto& state = **created;
  EXPECT_TRUE(fs::is_directory(roaming.path() / "deeper" / "org.tavlora.desktop"));
  // It will hold the session cookies: owner only.
  EXPECT_EQ(fs::status(roaming.path() / "deeper" / "org.tavlora.desktop").permissions(),
            fs::perms::owner_all);
  EXPECT_EQ(state.cookie_file, roaming.path() / "deeper" / "org.tavlora.desktop" / "cookies.json");
  EXPECT_FALSE(fs::exists(state.cookie_file));
  EXPECT_NE(state.client, nullptr);
  EXPECT_NE(state.cookie_jar, nullptr);
  EXPECT_EQ(stored(state), default_api_base_url());
  EXPECT_EQ(build_request_url(state, "/auth/csrf/")->href(),
            std::string(default_api_base_url()) + "auth/csrf/");
}

// With no roaming path the error is "unknown path". A roaming path that is a regular file fails,
// and so does a cookies.json that exists as a directory; for both, the test checks only that some
// message is given.
TEST(ApiStateCreate, Failures) {
  EXPECT_EQ(ApiState::create(std::nullopt, "org.tavlora.desktop").error(), "unknown path");

  TempDir roaming;
  std::ofstream(roaming.path() / "file") << "x";
  const auto under_file = ApiState::create(roaming.path() / "file", "org.tavlora.desktop");
  ASSERT_FALSE(under_file.has_value());
  EXPECT_FALSE(under_file.error().empty());

  fs::create_directories(roaming.path() / "org.tavlora.desktop" / "cookies.json");
  const auto folder_as_file = ApiState::create(roaming.path(), "org.tavlora.desktop");
  ASSERT_FALSE(folder_as_file.has_value());
  EXPECT_FALSE(folder_as_file.error().empty());
}

// A process that is kept running until the test ends, and the id of one
// that has ended.
class Processes {
 public:
  // The first child blocks in pause() until the destructor kills it. The second child exits at
  // once and is reaped with waitpid, so its id names a process that has ended.
  Processes() {
    running_ = ::fork();
    if (running_ == 0) {
      ::pause();
      ::_exit(0);
    }
    ended_ = ::fork();
    if (ended_ == 0) ::_exit(0);
    ::waitpid(ended_, nullptr, 0);
  }
  // Kills the paused child and reaps it, so no child outlives the test.
  ~Processes() {
    ::kill(running_, SIGKILL);
    ::waitpid(running_, nullptr, 0);
  }
  std::string running() const { return std::to_string(running_); }
  std::string ended() const { return std::to_string(ended_); }

 private:
  pid_t running_ = -1;
  pid_t ended_ = -1;
};

// What saves of a run that ended mid-way left goes at the next start; a
// running process's, and everything else, stays.
TEST(ApiStateCreate, StartRemovesTheTemporariesOfEndedSaves) {
  const Processes processes;
  ASSERT_GT(std::stoi(processes.running()), 0);
  const std::string own = std::to_string(::getpid());
  const std::string ended = processes.ended();
  // Only names of the exact form "cookies.json.tmp-<pid>-<digits>" whose pid has ended are marked
  // for removal. Names with the test's own or a running pid, a missing or non-digit counter, extra
  // parts, a suffix, a prefix or another base name are all expected to stay.
  const std::vector<std::pair<std::string, bool>> names = {
      {"cookies.json.tmp-" + ended + "-0", false},
      {"cookies.json.tmp-" + ended + "-17", false},
      {"cookies.json.tmp-" + processes.running() + "-0", true},
      {"cookies.json.tmp-" + own + "-0", true},
      {"cookies.json", true},
      {"cookies.json.tmp-" + ended, true},
      {"cookies.json.tmp-" + ended + "-", true},
      {"cookies.json.tmp-" + ended + "-1x", true},
      {"cookies.json.tmp-" + ended + "-1-2", true},
      {"cookies.json.tmp--" + ended + "-0", true},
      {"cookies.json.tmp-" + ended + "-0.bak", true},
      {"xcookies.json.tmp-" + ended + "-0", true},
      {".window-state.json.tmp-" + ended + "-0", true},
  };
  TempDir roaming;
  const auto folder = roaming.path() / "org.tavlora.desktop";
  fs::create_directories(folder);
  for (const auto& [name, stays] : names) std::ofstream(folder / name) << "[]";
  // A directory with a matching name is expected to stay, so only files are removed.
  fs::create_directory(folder / ("cookies.json.tmp-" + ended + "-9"));

  ASSERT_TRUE(ApiState::create(roaming.path(), "org.tavlora.desktop").has_value());
  for (const auto& [name, stays] : names) EXPECT_EQ(fs::exists(folder / name), stays) << name;
  EXPECT_TRUE(fs::is_directory(folder / ("cookies.json.tmp-" + ended + "-9")));
}

}  // namespace
}  // namespace tavlora::api
