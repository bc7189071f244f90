// The one state behind the two host commands of the server API bridge.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/expected.h"

namespace tavlora::api {

class ApiState {
 public:
  // `roaming_dir` is the user's roaming application-data folder, or none when
  // the platform has none ("unknown path"). The state's folder is that folder
  // joined with `identifier`; it is created with any missing parents.
  static Result<std::shared_ptr<ApiState>> create(std::optional<std::filesystem::path> roaming_dir,
                                                  std::string_view identifier);
  // ... base_url, cookie_jar, client, cookie_file: see api_state.cpp
};

// Trims, appends "/", checks the URL, stores it under the write lock.
Result<void> set_api_base_url(ApiState& state, std::string_view base_url);

}  // namespace tavlora::api
