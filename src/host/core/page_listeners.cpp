/*
 * Keeps a map from listener id to event name for each web view label. add creates a label's map on
 * first use, and ids_of walks that map to build the id list.
 */
#include "host/core/page_listeners.h"

namespace tavlora::host {

void PageListeners::add(std::string_view label, std::uint64_t id, std::string event) {
  auto found = by_label_.find(label);
  if (found == by_label_.end()) found = by_label_.emplace(std::string(label), Ids{}).first;
  // Adding an existing id again replaces its event name.
  found->second[id] = std::move(event);
}

void PageListeners::remove(std::string_view label, std::uint64_t id) {
  // An emptied label entry stays until forget erases it.
  if (const auto found = by_label_.find(label); found != by_label_.end()) found->second.erase(id);
}

void PageListeners::forget(std::string_view label) {
  if (const auto found = by_label_.find(label); found != by_label_.end()) by_label_.erase(found);
}

std::string PageListeners::ids_of(std::string_view label, std::string_view event) const {
  std::string ids;
  const auto found = by_label_.find(label);
  if (found == by_label_.end()) return ids;
  for (const auto& [id, name] : found->second) {
    if (name != event) continue;
    if (!ids.empty()) ids += ',';
    ids += std::to_string(id);
  }
  return ids;
}

}  // namespace tavlora::host
