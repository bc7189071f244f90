// Appending the caller's query pairs to a request URL.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "net/url.h"

namespace tavlora::api {

using TextPairs = std::vector<std::pair<std::string, std::string>>;

// Appends "name=value" pairs, form-urlencoded, after any query the URL has.
// A URL without a query gets "?" even for an empty list; nothing is merged.
void append_query_pairs(net::Url& url, const TextPairs& pairs);

}  // namespace tavlora::api
