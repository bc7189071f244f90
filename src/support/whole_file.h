// Whole files, read and replaced through one path each, for every caller
// that keeps a file of its own (cookies, window state) or writes one the user
// picked.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "support/expected.h"

namespace tavlora {

enum class FileFailure { missing, cannot_open, not_regular, too_large, read_failed, write_failed };

struct FileError {
  FileFailure kind;
  int code = 0;      // errno where the system refused, else 0
  std::string text;  // "cannot read <path>: <reason>"
  // The system's own words alone ("Permission denied"), or ours where the
  // system said nothing.
  std::string reason() const;
};

template <class T>
using FileResult = Expected<T, FileError>;

// Which file a path holds, and its size and time of last change: as long as
// these stay, no one has replaced, changed or removed it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  bool operator==(const FileIdentity& other) const;
};

// The identity of what `path` names now (links followed), or nothing when
// it names nothing.
std::optional<FileIdentity> file_identity(const std::filesystem::path& path);

// A regular file opened for reading. It is opened without blocking, so a
// FIFO or device never stalls the caller, and anything but a regular file
// (after following links) is refused unread. The descriptor is the caller's
// to close.
FileResult<int> open_regular_file(const std::filesystem::path& path);

// The content of a regular file of at most `max_bytes`, opened as
// open_regular_file does.
FileResult<std::string> read_whole_file(const std::filesystem::path& path,
                                        std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

// Puts `bytes` in place of `path` so that a failure at any point leaves the
// previous file as it was: a new file beside it, its data synced, renamed
// over it. With `mode` the file gets exactly that mode; without, a new file
// gets the umask's and a replaced one keeps its own. An existing file that
// cannot be opened for writing fails the replace, as a rewrite in place
// would. Gives the identity of the file it put there.
FileResult<FileIdentity> replace_whole_file(const std::filesystem::path& path, std::string_view bytes,
                                            std::optional<mode_t> mode = std::nullopt);

// Removes what replaces of `path` left beside it in processes that ended
// before their rename: regular files named exactly "<name>.tmp-<pid>-<n>"
// (decimal numbers) whose <pid> is neither this process nor any running
// one. Everything else stays; a failure leaves the file where it is.
void remove_stale_temporaries(const std::filesystem::path& path);

}  // namespace tavlora
