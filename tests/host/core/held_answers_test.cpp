// Answers held apart for a page: each is taken once, by its own web view
// only, and goes with the page, as do the answers its calls give later.
#include <gtest/gtest.h>

#include "host/bridge/held_answers.h"

namespace tavlora::host {
namespace {

TEST(HeldAnswers, AnAnswerIsTakenOnceByItsOwnWebViewOnly) {
  HeldAnswers held;
  const auto ticket = held.hold("main", held.page_in("main"), {false, "\"no\""});
  ASSERT_TRUE(ticket);
  EXPECT_FALSE(held.take(*ticket, "other"));
  const auto answer = held.take(*ticket, "main");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->ok, false);
  EXPECT_EQ(answer->json, "\"no\"");
  EXPECT_FALSE(held.take(*ticket, "main"));
}

TEST(HeldAnswers, AnswersGoWithTheirPage) {
  HeldAnswers held;
  const auto before = held.page_in("main");
  const auto ticket = held.hold("main", before, {true, "1"});
  const auto elsewhere = held.hold("other", held.page_in("other"), {true, "2"});
  held.forget("main");
  EXPECT_FALSE(held.take(*ticket, "main"));
  EXPECT_TRUE(held.take(*elsewhere, "other"));
  // A call of the page before answers after the next has come.
  EXPECT_FALSE(held.hold("main", before, {true, "3"}));
  EXPECT_TRUE(held.hold("main", held.page_in("main"), {true, "4"}));
}

}  // namespace
}  // namespace tavlora::host
