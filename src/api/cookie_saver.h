// The cookie file's rewrites on behalf of many calls at once. A call waits
// for a save that covers its cookies: one rewrite covers every call whose
// changes came before it began, and a jar unchanged since the last completed
// save is not written again while the file on disk is the one that save
// left (it holds that text; loading drops expired cookies either way). A
// file removed, replaced or changed since is written again. Rewrites follow
// one another; no thread waits for one.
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
#include "support/whole_file.h"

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
  // would answer at once, without writing. Looks at the file's identity,
  // not its content.
  bool file_holds_jar();

 private:
  struct Waiter {
    std::uint64_t changes;  // the jar's count when the caller asked
    Done done;
  };
  // With `mutex_` held: the last completed rewrite covers `changes`.
  bool on_disk_covers(std::uint64_t changes) const { return on_disk_ && *on_disk_ >= changes; }
  // That, and the file is still the one it left; else it is forgotten, so
  // that the next save writes the file again.
  bool file_covers(std::uint64_t changes);
  // Rewrites until no caller waits.
  void save_while_waited_for();

  const std::shared_ptr<CookieJar> jar_;
  const std::filesystem::path cookie_file_;
  std::mutex mutex_;
  bool saving_ = false;
  std::optional<std::uint64_t> on_disk_;  // the count of the last completed save
  std::optional<FileIdentity> written_;   // the file it left
  std::vector<Waiter> waiting_;
};

}  // namespace tavlora::api
