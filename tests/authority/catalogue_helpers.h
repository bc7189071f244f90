// Reading the catalogue in tests.
#pragma once

#include <string>
#include <vector>

#include "host/authority/permission_catalogue.h"

namespace tavlora::host {

// Built once on first use and shared by every test that includes this header.
inline const PermissionCatalogue& test_catalogue() {
  static const PermissionCatalogue catalogue = build_permission_catalogue();
  return catalogue;
}

template <class Map>
std::vector<std::string> keys_of(const Map& map) {
  std::vector<std::string> keys;
  for (const auto& entry : map) keys.push_back(entry.first);
  return keys;
}

using Texts = std::vector<std::string>;

}  // namespace tavlora::host
