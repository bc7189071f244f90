// A save killed at any moment leaves either the previous file or the new one,
// whole: a child process saves two jars in turn until it is killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "api/cookie_file.h"
#include "cookie_test_files.h"

namespace tavlora::api {
namespace {

std::shared_ptr<CookieJar> jar_of(int cookies, std::string_view tag) {
  auto jar = std::make_shared<CookieJar>();
  std::vector<std::string> headers;
  for (int i = 0; i < cookies; ++i) {
    headers.push_back("c" + std::to_string(i) + "=" + std::string(tag) + "; Max-Age=3600");
  }
  jar->store_response_cookies(headers, *net::Url::parse("http://127.0.0.1/"));
  return jar;
}

TEST(CookieSaveInterrupted, LeavesTheOldOrTheNewFile) {
  testing_support::TempDir folder;
  std::filesystem::path file = folder / "cookies.json";
  // Big enough that a write takes a while.
  auto first = jar_of(2000, "first");
  auto second = jar_of(2000, "second");
  ASSERT_TRUE(save_cookies(*first, file).outcome);
  std::string first_text = testing::read_file(file);
  ASSERT_TRUE(save_cookies(*second, file).outcome);
  std::string second_text = testing::read_file(file);
  ASSERT_TRUE(save_cookies(*first, file).outcome);

  std::mt19937 random(20261216);
  for (int round = 0; round < 40; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) (void)save_cookies(i % 2 ? *first : *second, file);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 5000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    std::string text = testing::read_file(file);
    ASSERT_TRUE(text == first_text || text == second_text)
        << "round " << round << ": " << text.size() << " bytes";
    // And it loads whole.
    auto jar = load_cookie_jar(file);
    ASSERT_TRUE(jar);
    std::size_t loaded = 0;
    (*jar)->with_store([&](CookieStore& store) { loaded = store.cookies().size(); });
    EXPECT_EQ(loaded, 2000u);
  }
}

}  // namespace
}  // namespace tavlora::api
