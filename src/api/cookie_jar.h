// The persistent cookie jar: the HTTP client's cookie provider and the source
// of the CSRF token. One mutex guards it; a holder that leaves through an
// exception marks it poisoned for good.
#pragma once

#include <atomic>
#include <cstdint>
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
    PoisonOnUnwind guard{poisoned_, changes_, std::uncaught_exceptions()};
    use(store_);
    return true;
  }

  // Grows with every change that can alter the cookie file (and when the
  // jar is poisoned): equal counts mean equal file texts.
  std::uint64_t changes() const { return changes_.load(std::memory_order_acquire); }

  // Held by a save from its snapshot to its rename, so saves of this jar
  // reach the disk in the order of their snapshots. Never taken while the
  // jar's own mutex is held.
  std::mutex& save_order() { return save_order_; }

 private:
  struct PoisonOnUnwind {
    bool& poisoned;
    std::atomic<std::uint64_t>& changes;
    int exceptions_before;
    ~PoisonOnUnwind() {
      if (std::uncaught_exceptions() > exceptions_before) {
        poisoned = true;
        changes.fetch_add(1, std::memory_order_release);
      }
    }
  };

  std::mutex mutex_;
  bool poisoned_ = false;
  std::atomic<std::uint64_t> changes_{0};
  CookieStore store_;
  std::mutex save_order_;
};

}  // namespace tavlora::api
