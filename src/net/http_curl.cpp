#include "net/http_curl.h"


namespace tavlora::net {

bool append_line(CurlHeaderList& list, const char* line) {
  curl_slist* grown = curl_slist_append(list.get(), line);
  if (!grown) return false;
  (void)list.release();  // curl_slist_append extends the list it was given
  list.reset(grown);
  return true;
}

bool curl_global_ready() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

}  // namespace tavlora::net
