// TEMPORARY until the support library's describe_json_kind is merged: the
// kind of a JSON value as decoding errors name it ("integer `5`").
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace tavlora::host {

std::string describe_json_kind(const nlohmann::json& value);

}  // namespace tavlora::host
