// Answering a request of the app's scheme.
#pragma once

#include <string>

#include <webkit2/webkit2.h>

#include "host/gtk/gobject_ptr.h"

namespace tavlora::host::detail {

// `allow_origin`, when set, lets a frame of that origin read the answer.
void finish_request(WebKitURISchemeRequest* request, int status, std::string body,
                    const char* content_type, const std::string& allow_origin);

// The answer of one bridge request, given once from any thread; one never
// given still ends the request, as dropped.
class PendingAnswer {
 public:
  PendingAnswer(WebKitURISchemeRequest* request, std::string allow_origin)
      : request_(gtk::ref(request)), allow_origin_(std::move(allow_origin)) {}
  PendingAnswer(const PendingAnswer&) = delete;
  PendingAnswer& operator=(const PendingAnswer&) = delete;
  ~PendingAnswer();

  void send(int status, std::string body);

 private:
  gtk::GObjectPtr<WebKitURISchemeRequest> request_;
  std::string allow_origin_;
};

}  // namespace tavlora::host::detail
