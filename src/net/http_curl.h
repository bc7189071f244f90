// Owners for libcurl's handles, and its one-time global set-up.
#pragma once

#include <curl/curl.h>

#include <memory>

namespace tavlora::net {

struct CurlEasyDeleter {
  void operator()(CURL* h) const noexcept { curl_easy_cleanup(h); }
};
struct CurlMultiDeleter {
  void operator()(CURLM* m) const noexcept { curl_multi_cleanup(m); }
};
struct CurlSlistDeleter {
  void operator()(curl_slist* l) const noexcept { curl_slist_free_all(l); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlHeaderList = std::unique_ptr<curl_slist, CurlSlistDeleter>;

// Appends one header line (copied); false when out of memory.
bool append_line(CurlHeaderList& list, const char* line);

// curl_global_init, once per process; false when it failed.
bool curl_global_ready();

}  // namespace tavlora::net
