// What the page saw of a bridge call, checked against what a case expects.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tavlora::e2e {

struct Answer {
  enum Kind { kResolved, kResolvedLike, kRejectedWith, kRejectedMentioning, kPending } kind;
  nlohmann::json value;                // resolved value (or its members) or exact rejection
  std::vector<std::string> mentions;   // texts the rejection must contain
};

inline Answer resolves(nlohmann::json value) { return {Answer::kResolved, value, {}}; }
// Resolves with an object that has at least these members.
inline Answer resolves_like(nlohmann::json members) {
  return {Answer::kResolvedLike, std::move(members), {}};
}
inline Answer rejects_with(std::string text) {
  return {Answer::kRejectedWith, std::move(text), {}};
}
inline Answer rejects_mentioning(std::vector<std::string> texts) {
  return {Answer::kRejectedMentioning, nullptr, std::move(texts)};
}
inline Answer stays_pending() { return {Answer::kPending, nullptr, {}}; }

// `outcome` is what the page's driver reported for one call.
inline void expect_outcome(const nlohmann::json& outcome, const Answer& expected,
                           const std::string& name) {
  SCOPED_TRACE(name + ": " + outcome.dump());
  switch (expected.kind) {
    case Answer::kResolved:
      ASSERT_TRUE(outcome.contains("resolved"));
      EXPECT_EQ(outcome["resolved"], expected.value);
      break;
    case Answer::kResolvedLike:
      ASSERT_TRUE(outcome.contains("resolved"));
      for (const auto& [member, value] : expected.value.items()) {
        EXPECT_EQ(outcome["resolved"].value(member, nlohmann::json()), value) << member;
      }
      break;
    case Answer::kRejectedWith:
      ASSERT_TRUE(outcome.contains("rejected"));
      EXPECT_EQ(outcome["rejected"], expected.value);
      break;
    case Answer::kRejectedMentioning:
      ASSERT_TRUE(outcome.contains("rejected"));
      ASSERT_TRUE(outcome["rejected"].is_string());
      for (const auto& text : expected.mentions) {
        EXPECT_NE(outcome["rejected"].get<std::string>().find(text), std::string::npos)
            << "missing \"" << text << "\"";
      }
      break;
    case Answer::kPending:
      EXPECT_EQ(outcome.value("pending", false), true);
      EXPECT_FALSE(outcome.contains("error"));
      break;
  }
}

}  // namespace tavlora::e2e
