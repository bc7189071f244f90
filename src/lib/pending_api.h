// TEMPORARY: the server API bridge's request interface as this program uses
// it, until the API library is merged; then this file and its .cpp go.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "api/api_state.h"
#include "support/executor.h"
#include "support/expected.h"

namespace tavlora::api {

struct ApiRequest {
  nlohmann::json record;
};

Expected<ApiRequest, std::string> read_api_request(const nlohmann::json& value);

// Runs on `executor`; `done` gets the ApiResponse as JSON text or the failure.
void api_request(std::shared_ptr<ApiState> state, ApiRequest request, Executor& executor,
                 std::function<void(Result<std::string>)> done);

}  // namespace tavlora::api
