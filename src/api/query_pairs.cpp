/*
 * Rebuilds the URL's query text by appending each pair, form-urlencoded, and then stores it back
 * through set_query.
 */
#include "api/query_pairs.h"

namespace tavlora::api {

void append_query_pairs(net::Url& url, const TextPairs& pairs) {
  std::string query(url.query().value_or(std::string_view{}));
  for (const auto& [name, value] : pairs) {
    if (!query.empty()) query += '&';
    net::append_form_urlencoded(query, name);
    query += '=';
    net::append_form_urlencoded(query, value);
  }
  url.set_query(query);
}

}  // namespace tavlora::api
