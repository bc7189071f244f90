// Why a request got no answer, worded the way the page is told.
#pragma once

#include <optional>
#include <string>

namespace tavlora::net {

struct HttpError {
  enum class Kind { builder, request, redirect, body, upgrade };
  Kind kind = Kind::request;
  std::optional<std::string> url;  // serialised, query included
  // "error sending request for url (http://x/)" and the like.
  std::string to_string() const;
};

}  // namespace tavlora::net
