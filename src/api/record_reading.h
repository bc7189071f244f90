// Shared pieces of the readers of the api_request argument: the refusal
// texts and the field shapes that both records use.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/expected.h"

namespace tavlora::api {

// "missing field `<key>`"
std::string missing_field(std::string_view key);
// "invalid type: <kind of found>, expected <expected>"
std::string invalid_type(const nlohmann::json& found, std::string_view expected);
// "invalid length <count>, expected <expected>"
std::string invalid_length(std::size_t count, std::string_view expected);

// A JSON string's text, or the invalid-type text expecting "a string".
Result<std::string> read_string(const nlohmann::json& value);

// Null reads as not given, an array element by element through `read`
// (the first refusal ends it), anything else is refused expecting
// "a sequence".
template <class T, class Read>
Result<std::optional<std::vector<T>>> read_optional_sequence(const nlohmann::json& value,
                                                             Read read) {
  if (value.is_null()) return std::optional<std::vector<T>>();
  if (!value.is_array()) return unexpected(invalid_type(value, "a sequence"));
  std::vector<T> items;
  items.reserve(value.size());
  for (const auto& element : value) {
    auto item = read(element);
    if (!item) return unexpected(std::move(item.error()));
    items.push_back(std::move(*item));
  }
  return std::optional<std::vector<T>>(std::move(items));
}

}  // namespace tavlora::api
