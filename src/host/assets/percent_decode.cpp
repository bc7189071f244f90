/*
 * Decodes percent escapes first, then replaces invalid UTF-8, so decoded escape bytes are checked
 * too.
 */
#include "host/assets/percent_decode.h"

#include "net/url/percent_encoding.h"
#include "support/utf8.h"

namespace tavlora::host {

std::string percent_decode_path(std::string_view path) {
  return decode_utf8_lossy(net::url::percent_decode(path));
}

}  // namespace tavlora::host
