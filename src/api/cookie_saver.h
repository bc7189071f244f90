// The cookie file's rewrites on behalf of many calls at once. A call waits
// for a save that covers its cookies: one rewrite covers every call whose
// changes came before it began, and a jar unchanged since the last completed
// save is not written again (the file already holds that text; loading drops
// expired cookies either way). Rewrites follow one another; no thread waits
// for one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "api/cookie_jar.h"
#include "support/expected.h"

namespace tavlora::api {

// Made with std::make_shared: a rewrite keeps it alive to its end.
class CookieSaver : public std::enable_shared_from_this<CookieSaver> {
 public:
  // Runs once, with the outcome of the save that covers the caller.
  using Done = std::function<void(Result<void>)>;

  CookieSaver(std::shared_ptr<CookieJar> jar, std::filesystem::path cookie_file);

  // Calls `done` once the jar as it stands now is on disk: at once when it
  // already is, else after the next rewrite, on the thread that makes it
  // (this one, when no rewrite is under way). Throws only before it took
  // `done`; what `done` throws is dropped.
  void save(Done done);
  // Whether the file already holds the jar as it stands: a save asked for now
  // would answer at once, without touching the disk.
  bool file_holds_jar();

 private:
  struct Waiter {
    std::uint64_t changes;  // the jar's count when the caller asked
    Done done;
  };
  // With `mutex_` held.
  bool on_disk_covers(std::uint64_t changes) const { return on_disk_ && *on_disk_ >= changes; }
  // Rewrites until no caller waits.
  void save_while_waited_for();

  const std::shared_ptr<CookieJar> jar_;
  const std::filesystem::path cookie_file_;
  std::mutex mutex_;
  bool saving_ = false;
  std::optional<std::uint64_t> on_disk_;  // the count of the last completed save
  std::vector<Waiter> waiting_;
};

}  // namespace tavlora::api
