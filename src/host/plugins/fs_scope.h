// The file-system commands' own form of the scope values that the access
// table gives them: the paths those values deny. The page reaches only what
// the user picked, so a value that allows adds nothing, while a value that
// denies takes a path away even from a pick.
//
// A value is a path pattern, as a text or as the member "path" of an
// object: an absolute path for itself, followed by "/*" for the entries
// directly in it, or by "/**" for everything below it. A denying value
// that is none of these denies every path.
#pragma once

#include <filesystem>
#include <vector>

#include "host/authority/resolved_command.h"

namespace tavlora::host {

class FsScope {
 public:
  static FsScope decode(const ResolvedScope& scope);

  // `resolved` is a path as resolve_links gives it; the denied paths are
  // resolved the same way, each time, since links may change while the app
  // runs.
  bool denies(const std::filesystem::path& resolved) const;

 private:
  enum class Reach { itself, entries, below };
  struct Denial {
    std::filesystem::path path;
    Reach reach = Reach::itself;
  };

  std::vector<Denial> denied_;
  bool denies_all_ = false;
};

}  // namespace tavlora::host
