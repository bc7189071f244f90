/*
 * Reads the api_request argument, given as an object or as a six-element array, into ApiRequest.
 * Both shapes route each value through read_field by its position in the declared field order.
 * Values go into a Reading whose method and path stay unset until read, and finish then moves
 * those two into the request. A refusal is returned as soon as it is met, with its text unchanged.
 */
#include "api/request_record.h"

#include <array>
#include <string_view>

#include "api/record_reading.h"

namespace tavlora::api {

namespace {

// The fields in declared order: the positions of the array form.
enum class Field { method, path, query, headers, body, multipart };
// The index of a name here is its Field value, so this list and the enum must stay in the same
// order.
constexpr std::array<std::string_view, 6> field_names = {"method",  "path", "query",
                                                         "headers", "body", "multipart"};

// A pair is an array of exactly two strings, name first.
Result<std::pair<std::string, std::string>> read_pair(const nlohmann::json& element) {
  constexpr std::string_view tuple = "a tuple of size 2";
  if (!element.is_array()) return unexpected(invalid_type(element, tuple));
  // Elements are read one at a time, so a bad first element shows before a short length: [1] is
  // refused as a non-string, and ["a"] as length 1.
  if (element.empty()) return unexpected(invalid_length(0, tuple));
  auto name = read_string(element[0]);
  if (!name) return unexpected(std::move(name.error()));
  if (element.size() == 1) return unexpected(invalid_length(1, tuple));
  auto value = read_string(element[1]);
  if (!value) return unexpected(std::move(value.error()));
  // More than two elements are refused only after both strings have been read.
  if (element.size() > 2) return unexpected(invalid_length(element.size(), "fewer elements in array"));
  return std::pair(std::move(*name), std::move(*value));
}

// `method` and `path` stay unset until read, since "" is a valid text.
struct Reading {
  std::optional<std::string> method;
  std::optional<std::string> path;
  ApiRequest request;
};

Result<void> read_field(Field field, const nlohmann::json& value, Reading& reading) {
  auto& request = reading.request;
  // Moves a successful read into its slot, or passes the refusal on.
  auto store = [](auto read, auto& target) -> Result<void> {
    if (!read) return unexpected(std::move(read.error()));
    target = std::move(*read);
    return {};
  };
  switch (field) {
    case Field::method:
      return store(read_string(value), reading.method);
    case Field::path:
      return store(read_string(value), reading.path);
    case Field::query:
      return store(read_optional_sequence<std::pair<std::string, std::string>>(value, read_pair),
                   request.query);
    case Field::headers:
      return store(read_optional_sequence<std::pair<std::string, std::string>>(value, read_pair),
                   request.headers);
    case Field::body:
      // Any non-null JSON value is kept as the body without a check; null leaves it unset.
      if (!value.is_null()) request.body = value;
      return {};
    case Field::multipart:
      return store(deserialize_multipart_parts(value), request.multipart);
  }
  return {};
}

Result<ApiRequest> finish(Reading& reading) {
  // Callers reach this only with method and path set: the map reader checks them, and the sequence
  // reader has read every position.
  reading.request.method = std::move(*reading.method);
  reading.request.path = std::move(*reading.path);
  return std::move(reading.request);
}

Result<ApiRequest> visit_api_request_map(const nlohmann::json& object) {
  Reading reading;
  // Fields are read in the order the keys come, so a type fault under an early key shows before a
  // missing method. A key that matches no name is skipped.
  for (const auto& [key, value] : object.items()) {
    for (std::size_t i = 0; i < field_names.size(); ++i) {
      if (key != field_names[i]) continue;
      if (auto read = read_field(static_cast<Field>(i), value, reading); !read)
        return unexpected(std::move(read.error()));
    }
  }
  if (!reading.method) return unexpected(missing_field("method"));
  if (!reading.path) return unexpected(missing_field("path"));
  return finish(reading);
}

Result<ApiRequest> visit_api_request_seq(const nlohmann::json& array) {
  Reading reading;
  for (std::size_t i = 0; i < field_names.size(); ++i) {
    // A short array is refused at its first missing position; e.g. two elements give "invalid
    // length 2, expected struct ApiRequest with 6 elements".
    if (array.size() == i) return unexpected(invalid_length(i, "struct ApiRequest with 6 elements"));
    if (auto read = read_field(static_cast<Field>(i), array[i], reading); !read)
      return unexpected(std::move(read.error()));
  }
  // Extra elements are refused only after all six fields have been read.
  if (array.size() > field_names.size())
    return unexpected(invalid_length(array.size(), "fewer elements in array"));
  return finish(reading);
}

}  // namespace

Result<ApiRequest> read_api_request(const nlohmann::json& req) {
  if (req.is_object()) return visit_api_request_map(req);
  if (req.is_array()) return visit_api_request_seq(req);
  return unexpected(invalid_type(req, "struct ApiRequest"));
}

}  // namespace tavlora::api
