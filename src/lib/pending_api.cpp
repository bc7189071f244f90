// TEMPORARY stand-in for the API library (see pending_api.h).
#include "lib/pending_api.h"

#include <filesystem>
#include <system_error>

namespace tavlora::api {

Result<std::shared_ptr<ApiState>> ApiState::create(std::optional<std::filesystem::path> roaming_dir,
                                                   std::string_view identifier) {
  if (!roaming_dir) return unexpected(std::string("unknown path"));
  std::error_code error;
  std::filesystem::create_directories(*roaming_dir / identifier, error);
  if (error) return unexpected(error.message());
  return std::make_shared<ApiState>();
}

Result<void> set_api_base_url(ApiState&, std::string_view base_url) {
  const auto first = base_url.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return unexpected(std::string("base_url must not be empty"));
  return {};
}

Expected<ApiRequest, std::string> read_api_request(const nlohmann::json& value) {
  if (!value.is_object() && !value.is_array())
    return unexpected(std::string("invalid type: expected struct ApiRequest"));
  return ApiRequest{value};
}

void api_request(std::shared_ptr<ApiState>, ApiRequest, Executor&,
                 std::function<void(Result<std::string>)> done) {
  done(unexpected(std::string("api_request is not available yet")));
}

}  // namespace tavlora::api
