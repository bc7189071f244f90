/*
 * HeaderMap keeps fields in order of first appearance and merges repeated names
 * case-insensitively. append remembers which entry it touched so that continuation lines extend
 * that entry's newest value. find compares names exactly, so callers must pass lower-case names.
 */
#include "net/http_response.h"

#include <algorithm>

#include "support/ascii_case.h"

namespace tavlora::net {

void HeaderMap::append(std::string_view name, std::string value) {
  auto same_name = [name](const Entry& e) { return equals_ignoring_ascii_case(e.name, name); };
  auto it = std::find_if(entries_.begin(), entries_.end(), same_name);
  // When the name is new, this index equals the current size, which is the index the entry pushed
  // below will get.
  last_entry_ = static_cast<std::size_t>(it - entries_.begin());
  if (it != entries_.end()) {
    it->values.push_back(std::move(value));
    return;
  }
  Entry entry{std::string(name), {std::move(value)}};
  for (char& c : entry.name) c = ascii_lower(c);
  entries_.push_back(std::move(entry));
}

void HeaderMap::continue_last_value(std::string_view more) {
  // This also covers the case before any append, where the index 0 is not below a size of 0.
  if (last_entry_ >= entries_.size()) return;
  std::string& value = entries_[last_entry_].values.back();
  // For example, "a" continued with "b" becomes "a b", while an empty value simply becomes "b".
  if (!value.empty()) value += ' ';
  value += more;
}

const std::vector<std::string>* HeaderMap::find(std::string_view lower_name) const {
  for (const Entry& e : entries_) {
    if (e.name == lower_name) return &e.values;
  }
  return nullptr;
}

}  // namespace tavlora::net
