// One part of a multipart/form-data body as the page describes it, and the
// reader of the page's list of parts.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/expected.h"

namespace tavlora::api {

struct MultipartPart {
  struct Text {
    std::string name;
    std::string value;
    friend bool operator==(const Text&, const Text&) = default;
  };
  struct File {
    std::string name;
    std::string filename;
    std::optional<std::string> mime;  // "" is a given, empty type
    std::string data_base64;          // key `dataBase64`
    friend bool operator==(const File&, const File&) = default;
  };
  std::variant<Text, File> part;
  friend bool operator==(const MultipartPart&, const MultipartPart&) = default;
};

// Reads one element of `multipart`: an object tagged by `kind`, or an array
// whose first element is the tag. Gives the first refusal text.
Result<MultipartPart> read_multipart_part(const nlohmann::json& element);

// Reads the field `multipart`: null is no list; an array is read element by
// element, the first refusal ending it with its text unchanged; anything else
// is refused expecting "a sequence".
Result<std::optional<std::vector<MultipartPart>>> deserialize_multipart_parts(
    const nlohmann::json& value);

}  // namespace tavlora::api
