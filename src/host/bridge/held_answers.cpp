/*
 * Keeps held answers by ticket, each tagged with its web view's label, and a page number per label
 * that refuses answers for a page gone since its call.
 */
#include "host/bridge/held_answers.h"

#include "host/bridge/invoke_key.h"

namespace tavlora::host {

std::uint64_t HeldAnswers::page_in(std::string_view label) const {
  const auto found = pages_.find(std::string(label));
  return found == pages_.end() ? 0 : found->second;
}

std::optional<std::string> HeldAnswers::hold(const std::string& label, std::uint64_t page,
                                             HeldAnswer answer) {
  // The caller passes the number page_in gave when the call arrived. A forget in between changes
  // it, and the answer is dropped.
  if (page_in(label) != page) return std::nullopt;
  std::string ticket = make_invoke_key();  // as hard to guess as the key itself
  held_.insert_or_assign(ticket, Held{label, std::move(answer)});
  return ticket;
}

std::optional<HeldAnswer> HeldAnswers::take(std::string_view ticket, std::string_view label) {
  const auto found = held_.find(std::string(ticket));
  // Another web view's ticket yields nothing. Erasing the entry makes a second take fail.
  if (found == held_.end() || found->second.label != label) return std::nullopt;
  HeldAnswer answer = std::move(found->second.answer);
  held_.erase(found);
  return answer;
}

void HeldAnswers::forget(const std::string& label) {
  std::erase_if(held_, [&](const auto& entry) { return entry.second.label == label; });
  // Each forget gives the label a new number never used before. With "main" at 0, a forget sets it
  // to 1, and hold("main", 0, …) then returns nothing.
  pages_[label] = ++pages_gone_;
}

}  // namespace tavlora::host
