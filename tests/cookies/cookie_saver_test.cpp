// Saves on behalf of many calls: each call hears of a save that covers its
// cookies, an unchanged jar is not written again, a failed save fails the
// calls it covers.
#include "api/cookie_saver.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "cookie_test_files.h"

namespace tavlora::api {
namespace {

using testing::inode_of;
using testing::read_file;

const net::Url kSite = *net::Url::parse("http://127.0.0.1/");

class CookieSaverTest : public ::testing::Test {
 protected:
  // Waits for the save that covers the jar as it stands.
  Result<void> save() {
    std::promise<Result<void>> outcome;
    saver_->save([&](Result<void> saved) { outcome.set_value(std::move(saved)); });
    return outcome.get_future().get();
  }
  void set(const std::string& set_cookie) {
    jar_->store_response_cookies(std::vector<std::string>{set_cookie}, kSite);
  }

  testing_support::TempDir folder_;
  std::filesystem::path file_ = folder_ / "cookies.json";
  std::shared_ptr<CookieJar> jar_ = std::make_shared<CookieJar>();
  std::shared_ptr<CookieSaver> saver_ = std::make_shared<CookieSaver>(jar_, file_);
};

TEST_F(CookieSaverTest, OnlyAChangeThatReachesTheFileIsWritten) {
  ASSERT_TRUE(save());
  EXPECT_EQ(read_file(file_), "[]\n");
  // Every rewrite puts a new file in place: the same one shows none ran.
  const ino_t written = inode_of(file_);

  ASSERT_TRUE(save());
  set("session=1");  // never written: no change to the file
  ASSERT_TRUE(save());
  set("rejected=1; Domain=other.example");
  ASSERT_TRUE(save());
  EXPECT_EQ(inode_of(file_), written);

  set("p=1; Max-Age=600");
  ASSERT_TRUE(save());
  EXPECT_NE(read_file(file_).find("p=1"), std::string::npos);
  set("p=1; Max-Age=0");  // a deletion is a change
  ASSERT_TRUE(save());
  EXPECT_EQ(read_file(file_), "[]\n");
}

TEST_F(CookieSaverTest, AFailedSaveFailsItsCallsAndTheNextOneTriesAgain) {
  set("p=1; Max-Age=600");
  std::filesystem::create_directory(file_);
  auto failed = save();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "Is a directory");
  // Nothing changed since, but nothing is on disk either.
  EXPECT_EQ(save().error(), "Is a directory");
  std::filesystem::remove(file_);
  ASSERT_TRUE(save());
  EXPECT_NE(read_file(file_).find("p=1"), std::string::npos);
}

TEST_F(CookieSaverTest, APoisonedJarFailsEvenWhenNothingChanged) {
  set("p=1; Max-Age=600");
  ASSERT_TRUE(save());
  EXPECT_ANY_THROW(jar_->with_store([](CookieStore&) { throw 1; }));
  EXPECT_EQ(save().error(), "cookie store lock poisoned");
  EXPECT_NE(read_file(file_).find("p=1"), std::string::npos);
}

TEST_F(CookieSaverTest, EveryCallHearsOfASaveThatHoldsItsCookie) {
  constexpr int kThreads = 8, kRounds = 40;
  std::vector<std::thread> threads;
  std::vector<std::string> missing[kThreads];
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        const std::string name = "c" + std::to_string(t) + "_" + std::to_string(round);
        set(name + "=1; Max-Age=600");
        std::promise<void> heard;
        saver_->save([&](Result<void> saved) {
          // Cookies are only added: any later save holds this one too.
          if (!saved || read_file(file_).find("\"" + name + "=1") == std::string::npos)
            missing[t].push_back(name);
          heard.set_value();
        });
        heard.get_future().get();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const auto& names : missing) EXPECT_TRUE(names.empty()) << names.front();
}

}  // namespace
}  // namespace tavlora::api
