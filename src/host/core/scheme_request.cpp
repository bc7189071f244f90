/*
 * Answers a request with a body that is written and finished up front, with its length passed to
 * respond.
 */
#include "host/core/scheme_request.h"

namespace tavlora::host {

void respond_whole(SchemeRequest& request, const ResponseHead& head, std::string body) {
  const std::size_t length = body.size();
  const auto whole = request.make_body();
  whole->append(std::move(body));
  whole->finish();
  request.respond(head, *whole, length);
}

}  // namespace tavlora::host
