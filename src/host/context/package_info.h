/*
 * Identity of the packaged application: an owned name, a parsed version, and text views that
 * borrow their characters from elsewhere.
 */
#pragma once

#include <string>
#include <string_view>

#include "host/context/semantic_version.h"

namespace tavlora::host {

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string_view authors;
  std::string_view description;
  std::string_view code_package_name;
};

}  // namespace tavlora::host
