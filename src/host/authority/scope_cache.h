// Scope values as a plugin decoded them into its own form, kept after the
// first use. One entry per form (and per plugin key, where the cache is
// shared), so two plugins never see each other's values.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

namespace tavlora::host {

class ScopeCache {
 public:
  // `decode()` yields a T; it runs only the first time T is asked for
  // under `owner`.
  template <class T, class Decode>
  std::shared_ptr<const T> get_or_decode(std::string_view owner, Decode&& decode) {
    auto& slot = values_[Key{std::type_index(typeid(T)), std::string(owner)}];
    if (!slot) slot = std::make_shared<const T>(std::forward<Decode>(decode)());
    return std::static_pointer_cast<const T>(slot);
  }

 private:
  using Key = std::pair<std::type_index, std::string>;
  std::map<Key, std::shared_ptr<const void>> values_;
};

}  // namespace tavlora::host
