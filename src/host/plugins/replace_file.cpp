/*
 * Replaces a file's contents by writing a fresh temporary file in the same directory, flushing it
 * to disk and renaming it over the target. On any failure the temporary file is removed and the
 * target is left untouched.
 */
#include "host/plugins/replace_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlora::host {
namespace {

std::string failure(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// A name no other writer uses: process id and a count.
std::string temp_name(const std::filesystem::path& path) {
  // The counter is shared by all threads. Together with the process id it keeps the names from
  // concurrent calls distinct, and O_EXCL refuses any name that already exists.
  static std::atomic<unsigned> count{0};
  return path.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(count++);
}

}  // namespace

Result<void> replace_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  const std::string temp = temp_name(path);
  // A new file gets the umask's mode, a replaced one keeps its own.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return unexpected(failure("cannot create a file beside", path));
  struct stat existing {};
  const bool replacing = ::stat(path.c_str(), &existing) == 0;
  const auto* data = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  // Loops over partial writes and retries on EINTR. A write of zero bytes counts as a failure, so
  // the loop cannot spin.
  while (ok && left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    ok = written > 0;
    if (ok) {
      data += written;
      left -= static_cast<std::size_t>(written);
    }
  }
  // The 07777 mask copies the permission, setuid, setgid and sticky bits of the file being
  // replaced.
  if (ok && replacing) ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
  ok = ok && ::fsync(fd) == 0;
  // The error text is built before close so that errno still describes the write, fchmod or fsync
  // that failed.
  std::string error = ok ? "" : failure("cannot write", path);
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = failure("cannot write", path);
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = failure("cannot replace", path);
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return unexpected(std::move(error));
  }
  return {};
}

}  // namespace tavlora::host
