// The listeners the pages hold, per web view: what event each id listens
// for. A page's listeners go with the page. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tavlora::host {

class PageListeners {
 public:
  void add(std::string_view label, std::uint64_t id, std::string event);
  void remove(std::string_view label, std::uint64_t id);
  // The page in web view `label` is gone.
  void forget(std::string_view label);
  // The ids of the listeners of `event` in web view `label`, as a list the
  // page reads ("3,5"); empty when none listens.
  std::string ids_of(std::string_view label, std::string_view event) const;

 private:
  using Ids = std::map<std::uint64_t, std::string>;  // id -> event
  std::map<std::string, Ids, std::less<>> by_label_;
};

}  // namespace tavlora::host
