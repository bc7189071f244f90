/*
 * Composes the fixed refusal texts that the readers return, with the found kind described by the
 * shared JSON helper, and reads a JSON string.
 */
#include "api/record_reading.h"

#include "support/json.h"

namespace tavlora::api {

std::string missing_field(std::string_view key) {
  std::string text = "missing field `";
  text += key;
  text += '`';
  return text;
}

std::string invalid_type(const nlohmann::json& found, std::string_view expected) {
  std::string text = "invalid type: ";
  text += describe_json_kind(found);
  text += ", expected ";
  text += expected;
  return text;
}

std::string invalid_length(std::size_t count, std::string_view expected) {
  std::string text = "invalid length ";
  text += std::to_string(count);
  text += ", expected ";
  text += expected;
  return text;
}

Result<std::string> read_string(const nlohmann::json& value) {
  if (!value.is_string()) return unexpected(invalid_type(value, "a string"));
  // Gives a copy of the string's text.
  return value.get_ref<const std::string&>();
}

}  // namespace tavlora::api
