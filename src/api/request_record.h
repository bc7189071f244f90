// ApiRequest: the one argument `req` of the api_request command.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/multipart_part.h"
#include "api/query_pairs.h"
#include "support/expected.h"

namespace tavlora::api {

struct ApiRequest {
  std::string method;
  std::string path;
  std::optional<TextPairs> query;    // an empty list is given, apart from none
  std::optional<TextPairs> headers;
  std::optional<nlohmann::json> body;  // null reads as none
  std::optional<std::vector<MultipartPart>> multipart;
  friend bool operator==(const ApiRequest&, const ApiRequest&) = default;
};

// Reads `req` from an object (keys met in byte order, unknown keys skipped)
// or from an array of exactly six elements in field order. Gives the bare
// refusal reason, e.g. "missing field `method`"; the host frames it.
Result<ApiRequest> read_api_request(const nlohmann::json& req);

}  // namespace tavlora::api
