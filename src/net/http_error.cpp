/*
 * Each error kind is turned into its fixed phrase, followed by the URL in parentheses when one is
 * known.
 */
#include "net/http_error.h"

#include <string_view>

namespace tavlora::net {
namespace {

std::string_view phrase(HttpError::Kind kind) {
  switch (kind) {
    case HttpError::Kind::builder:
      return "builder error";
    case HttpError::Kind::request:
      return "error sending request";
    case HttpError::Kind::redirect:
      return "error following redirect";
    case HttpError::Kind::body:
      return "request or response body error";
    case HttpError::Kind::upgrade:
      return "error upgrading connection";
  }
  // This is reached only for a value outside the listed kinds, such as one cast from an integer,
  // and it falls back to the sending phrase.
  return "error sending request";
}

}  // namespace

std::string HttpError::to_string() const {
  std::string text(phrase(kind));
  if (url) text += " for url (" + *url + ")";
  return text;
}

}  // namespace tavlora::net
