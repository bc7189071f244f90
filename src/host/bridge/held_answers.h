// Answers too large to travel among the others of their request: each
// waits under a ticket until the page that made the call fetches it as a
// response of its own, which the engine gathers whole at far less cost
// than a long streamed one. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tavlora::host {

struct HeldAnswer {
  bool ok = true;
  std::string json;
};

class HeldAnswers {
 public:
  // The page now in web view `label`, as the calls it makes know it.
  std::uint64_t page_in(std::string_view label) const;
  // Holds `answer` for that page and returns its ticket, which no other
  // page can guess; nothing when the page has gone since.
  std::optional<std::string> hold(const std::string& label, std::uint64_t page,
                                  HeldAnswer answer);
  // The answer under `ticket`, once, and only for the web view it was held
  // for.
  std::optional<HeldAnswer> take(std::string_view ticket, std::string_view label);
  // The page in web view `label` is gone, and so are its answers, those
  // held and those still to come.
  void forget(const std::string& label);

 private:
  struct Held {
    std::string label;
    HeldAnswer answer;
  };
  std::unordered_map<std::string, Held> held_;
  std::unordered_map<std::string, std::uint64_t> pages_;  // by label; 0 until one goes
  std::uint64_t pages_gone_ = 0;
};

}  // namespace tavlora::host
