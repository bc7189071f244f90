#include "api/cookie_saver.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <string>
#include <utility>

#include "api/cookie_file.h"

namespace tavlora::api {

namespace {

// One caller's fault must not stop the rewrites of all the others.
void deliver(CookieSaver::Done& done, const Result<void>& outcome) {
  try {
    done(outcome);
  } catch (const std::exception&) {
  }
}

}  // namespace

CookieSaver::CookieSaver(std::shared_ptr<CookieJar> jar, std::filesystem::path cookie_file)
    : jar_(std::move(jar)), cookie_file_(std::move(cookie_file)) {}

void CookieSaver::save(Done done) {
  const std::uint64_t changes = jar_->changes();
  bool rewrite_here = false;
  {
    std::lock_guard lock(mutex_);
    if (!on_disk_covers(changes)) {
      // Room first: if that fails, `done` is still the caller's.
      if (waiting_.size() == waiting_.capacity()) waiting_.reserve(2 * waiting_.size() + 8);
      waiting_.push_back({changes, std::move(done)});
      if (saving_) return;
      saving_ = rewrite_here = true;
    }
  }
  if (rewrite_here) {
    save_while_waited_for();
  } else {
    // Nothing changed since the last rewrite: the file holds this text.
    deliver(done, {});
  }
}

bool CookieSaver::file_holds_jar() {
  const std::uint64_t changes = jar_->changes();
  std::lock_guard lock(mutex_);
  return on_disk_covers(changes);
}

void CookieSaver::save_while_waited_for() {
  // The callers' last reference to the state may go while this runs.
  const auto keep = shared_from_this();
  while (true) {
    // Everyone waiting now asked at this count or below: the rewrite covers
    // them all, even one that ends in an exception.
    CookieFileSave save{jar_->changes(), {}};
    try {
      save = save_cookies(*jar_, cookie_file_);
    } catch (const std::exception& error) {
      save.outcome = unexpected(std::string(error.what()));
    }

    std::vector<Waiter> covered;
    {
      std::lock_guard lock(mutex_);
      if (save.outcome && !on_disk_covers(save.covers)) on_disk_ = save.covers;
      // A failed rewrite fails the calls it covers; later ones wait for the
      // next.
      auto later = std::partition(waiting_.begin(), waiting_.end(),
                                  [&](const Waiter& waiter) { return waiter.changes <= save.covers; });
      covered.assign(std::make_move_iterator(waiting_.begin()), std::make_move_iterator(later));
      waiting_.erase(waiting_.begin(), later);
    }
    for (Waiter& waiter : covered) deliver(waiter.done, save.outcome);

    std::lock_guard lock(mutex_);
    if (waiting_.empty()) {
      saving_ = false;
      return;
    }
  }
}

}  // namespace tavlora::api
