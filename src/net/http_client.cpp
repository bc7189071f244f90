#include "net/http_client.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "net/http_curl.h"
#include "net/http_redirect.h"
#include "net/http_transfer.h"
#include "os/thread_name.h"

namespace tavlora::net {
namespace {

bool served_scheme(const Url& url) { return url.scheme() == "http" || url.scheme() == "https"; }

}  // namespace

// Everything below runs on the network thread except `send` and `stop`:
// they only queue or wake it, and `send` fails a request that comes after
// the stop, before it has a curl handle.
struct HttpClient::Impl {
  std::shared_ptr<CookieProvider> cookies;
  CurlMulti multi;
  std::atomic<std::size_t> unfinished{0};
  std::thread network;

  std::mutex queue_mutex;
  std::vector<std::unique_ptr<HttpTransfer>> queued;
  bool stopping = false;  // no request is queued once it is set
  std::mutex join_mutex;

  std::unordered_map<CURL*, std::unique_ptr<HttpTransfer>> in_flight;
  std::vector<CurlEasy> idle_handles;  // kept for the next requests

  void run();
  void take_queued();
  void start(std::unique_ptr<HttpTransfer> t);
  bool start_hop(HttpTransfer& t);
  void finish_hop(CURL* easy, CURLcode code);
  // Ends a request: its completion runs, its curl handle waits for the next.
  void complete(std::unique_ptr<HttpTransfer> t, Expected<HttpResponse, HttpError> outcome);
  // Ends it with `kind` for the URL of its current hop.
  void fail(std::unique_ptr<HttpTransfer> t, HttpError::Kind kind);
};

Result<std::unique_ptr<HttpClient>> HttpClient::create(std::shared_ptr<CookieProvider> cookies) {
  if (!curl_global_ready()) return unexpected(std::string("builder error"));
  CurlMulti multi(curl_multi_init());
  if (!multi ||
      curl_multi_setopt(multi.get(), CURLMOPT_MAX_TOTAL_CONNECTIONS, max_connections) != CURLM_OK ||
      curl_multi_setopt(multi.get(), CURLMOPT_MAXCONNECTS, max_connections) != CURLM_OK)
    return unexpected(std::string("builder error"));
  std::unique_ptr<HttpClient> client(new HttpClient());
  client->impl_ = std::make_unique<Impl>();
  client->impl_->cookies = std::move(cookies);
  client->impl_->multi = std::move(multi);
  Impl* impl = client->impl_.get();
  client->impl_->network = std::thread([impl] {
    os::name_this_thread("tavlora-network");
    impl->run();
  });
  return client;
}

HttpClient::~HttpClient() { stop(); }

void HttpClient::stop() {
  {
    std::lock_guard lock(impl_->queue_mutex);
    impl_->stopping = true;
  }
  curl_multi_wakeup(impl_->multi.get());
  // One caller joins; any other returns once that one has.
  std::lock_guard joining(impl_->join_mutex);
  if (impl_->network.joinable()) impl_->network.join();
}

void HttpClient::send(HttpRequest request, Completion done, Receive receive) {
  auto t = std::make_unique<HttpTransfer>(std::move(request), std::move(done), receive);
  impl_->unfinished.fetch_add(1, std::memory_order_relaxed);
  bool wake = false;
  {
    std::lock_guard lock(impl_->queue_mutex);
    if (!impl_->stopping) {
      // Only the first of a batch wakes the thread: until it takes the
      // queue, that wake-up is on its way for all of them.
      wake = impl_->queued.empty();
      impl_->queued.push_back(std::move(t));
    }
  }
  // Too late: the network thread has ended, or will without looking again.
  if (t) return impl_->fail(std::move(t), HttpError::Kind::request);
  if (wake) curl_multi_wakeup(impl_->multi.get());
}

std::size_t HttpClient::unfinished_requests() const {
  return impl_->unfinished.load(std::memory_order_relaxed);
}

void HttpClient::Impl::run() {
  for (;;) {
    take_queued();
    {
      std::lock_guard lock(queue_mutex);
      if (stopping) break;
    }
    int running = 0;
    curl_multi_perform(multi.get(), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
      if (msg->msg == CURLMSG_DONE) finish_hop(msg->easy_handle, msg->data.result);
    }
    // Returns early on curl_multi_wakeup and when a transfer is due.
    curl_multi_poll(multi.get(), nullptr, 0, 60'000, nullptr);
  }
  // Whatever is still on its way, or queued, ends here.
  std::vector<std::unique_ptr<HttpTransfer>> left_over;
  for (auto& [easy, t] : in_flight) {
    curl_multi_remove_handle(multi.get(), easy);
    left_over.push_back(std::move(t));
  }
  in_flight.clear();
  {
    std::lock_guard lock(queue_mutex);
    for (auto& t : queued) left_over.push_back(std::move(t));
    queued.clear();
  }
  for (auto& t : left_over) fail(std::move(t), HttpError::Kind::request);
}

void HttpClient::Impl::take_queued() {
  std::vector<std::unique_ptr<HttpTransfer>> batch;
  {
    std::lock_guard lock(queue_mutex);
    batch.swap(queued);
  }
  for (auto& t : batch) start(std::move(t));
}

void HttpClient::Impl::start(std::unique_ptr<HttpTransfer> t) {
  if (t->request.failed() || !served_scheme(t->request.url())) {
    fail(std::move(t), HttpError::Kind::builder);
    return;
  }
  if (idle_handles.empty()) {
    t->easy = new_transfer_handle();
  } else {
    t->easy = std::move(idle_handles.back());
    idle_handles.pop_back();
  }
  if (!t->easy || !start_hop(*t)) {
    fail(std::move(t), HttpError::Kind::builder);
    return;
  }
  CURL* easy = t->easy.get();
  in_flight.emplace(easy, std::move(t));
}

bool HttpClient::Impl::start_hop(HttpTransfer& t) {
  reset_response(t);
  std::optional<std::string> cookie;
  if (cookies) cookie = cookies->cookie_header(t.request.url());
  return prepare_hop(t, cookie) && curl_multi_add_handle(multi.get(), t.easy.get()) == CURLM_OK;
}

void HttpClient::Impl::finish_hop(CURL* easy, CURLcode code) {
  curl_multi_remove_handle(multi.get(), easy);
  auto node = in_flight.extract(easy);
  std::unique_ptr<HttpTransfer> t = std::move(node.mapped());
  const Url& url = t->request.url();

  if (!t->head_complete) {
    // A URL libcurl will not take never reached the network.
    fail(std::move(t),
         code == CURLE_URL_MALFORMAT ? HttpError::Kind::builder : HttpError::Kind::request);
    return;
  }
  HttpResponse& response = t->response;
  if (cookies) {
    if (const auto* set_cookie = response.headers.find("set-cookie")) {
      cookies->store_response_cookies(*set_cookie, url);
    }
  }
  const auto* location = response.headers.find("location");
  if (is_redirect_status(response.status) && location) {
    if (auto target = Url::parse(location->front(), &url)) {
      if (t->redirects == kMaxRedirects || !served_scheme(*target)) {
        complete(std::move(t), unexpected(HttpError{HttpError::Kind::redirect, target->href()}));
        return;
      }
      ++t->redirects;
      follow_redirect(t->request, response.status, std::move(*target));
      if (!start_hop(*t)) {
        fail(std::move(t), HttpError::Kind::builder);
        return;
      }
      in_flight.emplace(easy, std::move(t));
      return;
    }
  }
  response.url = url;
  response.body_failed = code != CURLE_OK && !(t->stops_at_head && code == CURLE_WRITE_ERROR);
  HttpResponse done = std::move(response);
  complete(std::move(t), std::move(done));
}

void HttpClient::Impl::fail(std::unique_ptr<HttpTransfer> t, HttpError::Kind kind) {
  HttpError error{kind, t->request.url().href()};
  complete(std::move(t), unexpected(std::move(error)));
}

void HttpClient::Impl::complete(std::unique_ptr<HttpTransfer> t,
                                Expected<HttpResponse, HttpError> outcome) {
  if (t->easy) idle_handles.push_back(std::move(t->easy));
  HttpClient::Completion done = std::move(t->done);
  t.reset();
  unfinished.fetch_sub(1, std::memory_order_relaxed);
  done(std::move(outcome));
}

}  // namespace tavlora::net
