// The answers of one bridge request's calls, written to its response as
// lines, each as soon as it comes; the response ends when every call has
// settled. Main thread only, but for the resolvers it hands out.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "host/gtk/response_stream.h"
#include "host/invoke.h"

namespace tavlora::host::detail {

class RequestAnswers {
 public:
  RequestAnswers(gtk::ResponseStream stream, std::size_t calls)
      : stream_(std::move(stream)), unsettled_(calls) {}

  void add(std::size_t index, bool ok, std::string json);
  // A call whose resolver went without an answer: the page is told so.
  void drop(std::size_t index);

 private:
  void settle_one() {
    if (--unsettled_ == 0) stream_.finish();
  }

  gtk::ResponseStream stream_;
  std::size_t unsettled_;
};

// The resolver of call `index`, to be answered from any thread.
Resolver resolver_for(std::shared_ptr<RequestAnswers> answers, std::size_t index);

}  // namespace tavlora::host::detail
