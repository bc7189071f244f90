// An answer as the HTTP client receives it: status, header fields, body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/url.h"

namespace tavlora::net {

// Header fields with lower-case names, names in order of first appearance,
// every value of a repeated name kept in the order received.
class HeaderMap {
 public:
  struct Entry {
    std::string name;  // lower case
    std::vector<std::string> values;
  };
  // Lower-cases the ASCII letters of `name`.
  void append(std::string_view name, std::string value);
  // Adds an old-style continuation line to the value appended last, its
  // line break read as one blank. Nothing without a field before it.
  void continue_last_value(std::string_view more);
  const std::vector<std::string>* find(std::string_view lower_name) const;
  const std::vector<Entry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<Entry> entries_;
  std::size_t last_entry_ = 0;  // of the value appended last, if any
};

struct HttpResponse {
  std::uint16_t status = 0;
  HeaderMap headers;
  Url url;                   // the URL that answered (after redirects)
  std::string body;          // the whole body
  bool body_failed = false;  // the body could not be received whole
};

}  // namespace tavlora::net
