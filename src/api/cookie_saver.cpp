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
  // Nothing changed since the last rewrite: the file holds this text.
  if (file_covers(changes)) return deliver(done, {});
  {
    std::lock_guard lock(mutex_);
    // Room first: if that fails, `done` is still the caller's.
    if (waiting_.size() == waiting_.capacity()) waiting_.reserve(2 * waiting_.size() + 8);
    waiting_.push_back({changes, std::move(done)});
    if (saving_) return;
    saving_ = true;
  }
  save_while_waited_for();
}

bool CookieSaver::file_holds_jar() { return file_covers(jar_->changes()); }

bool CookieSaver::file_covers(std::uint64_t changes) {
  std::optional<FileIdentity> written;
  {
    std::lock_guard lock(mutex_);
    if (!on_disk_covers(changes)) return false;
    written = written_;
  }
  // Looked at without the lock: a rewrite that ends meanwhile at worst
  // costs one more.
  if (file_identity(cookie_file_) == written) return true;
  std::lock_guard lock(mutex_);
  if (written_ == written) on_disk_.reset();
  return false;
}

void CookieSaver::save_while_waited_for() {
  // The callers' last reference to the state may go while this runs.
  const auto keep = shared_from_this();
  while (true) {
    // Everyone waiting now asked at this count or below: the rewrite covers
    // them all, even one that ends in an exception.
    CookieFileSave save{jar_->changes(), {}, std::nullopt};
    try {
      save = save_cookies(*jar_, cookie_file_);
    } catch (const std::exception& error) {
      save.outcome = unexpected(std::string(error.what()));
    }

    std::vector<Waiter> covered;
    {
      std::lock_guard lock(mutex_);
      // Rewrites follow one another, each from a later snapshot: the file
      // the last one left is the one on disk.
      if (save.outcome) {
        on_disk_ = save.covers;
        written_ = save.file;
      }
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
