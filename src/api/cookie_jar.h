// The persistent cookie jar: the HTTP client's cookie provider and the source
// of the CSRF token. One mutex guards it; a holder that leaves through an
// exception marks it poisoned for good.
#pragma once

#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "api/cookie_store.h"
#include "net/cookie_provider.h"
#include "net/url.h"

namespace tavlora::api {

class CookieJar final : public net::CookieProvider {
 public:
  CookieJar() = default;
  explicit CookieJar(CookieStore store) : store_(std::move(store)) {}

  // A poisoned jar neither stores nor sends cookies: it may be half changed.
  // Neither throws: a failure inside poisons the jar.
  void store_response_cookies(std::span<const std::string> set_cookie_values,
                              const net::Url& url) override;
  std::optional<std::string> cookie_header(const net::Url& url) override;
  // The CSRF look-up under the jar's mutex; a poisoned lock gives nullopt.
  std::optional<std::string> find_csrf_token(const net::Url& url);

  // Runs `use(store)` under the mutex and gives true, or gives false without
  // running it when the lock is poisoned. An exception out of `use` poisons
  // the lock and goes on to the caller.
  template <class Use>
  bool with_store(Use&& use) {
    std::lock_guard lock(mutex_);
    if (poisoned_) return false;
    PoisonOnUnwind guard{poisoned_, std::uncaught_exceptions()};
    use(store_);
    return true;
  }

 private:
  struct PoisonOnUnwind {
    bool& poisoned;
    int exceptions_before;
    ~PoisonOnUnwind() {
      if (std::uncaught_exceptions() > exceptions_before) poisoned = true;
    }
  };

  std::mutex mutex_;
  bool poisoned_ = false;
  CookieStore store_;
};

}  // namespace tavlora::api
