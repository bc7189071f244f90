// One request on its way through the client: the curl handle of its current
// hop and the response being received.
#pragma once

#include "net/http_client.h"
#include "net/http_curl.h"

namespace tavlora::net {

struct HttpTransfer {
  HttpTransfer(HttpRequest r, HttpClient::Completion d, Receive what)
      : request(std::move(r)), done(std::move(d)), receive(what) {}

  HttpRequest request;  // as the current hop sends it
  HttpClient::Completion done;
  Receive receive;
  CurlEasy easy;
  CurlHeaderList header_lines;
  HttpResponse response;
  bool head_complete = false;  // the final status line and header fields arrived
  bool stops_at_head = false;  // ended by the callbacks once the head is in
  int sends = 0;  // attempts libcurl made at the current hop
  int redirects = 0;
};

// A handle with the settings every hop shares; null when libcurl could not
// make or set one up. Handles are kept for later requests: setting up a new
// one, or resetting one, costs more than the hop's own settings.
CurlEasy new_transfer_handle();

// Sets up `t.easy` for the current hop, with `cookie` as the Cookie header.
// False when libcurl refused a setting.
bool prepare_hop(HttpTransfer& t, const std::optional<std::string>& cookie);

// Starts receiving a new hop: an empty response.
void reset_response(HttpTransfer& t);

}  // namespace tavlora::net
