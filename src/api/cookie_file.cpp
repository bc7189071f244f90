#include "api/cookie_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "api/cookie_file_format.h"

namespace tavlora::api {
namespace {

constexpr std::size_t kIoBuffer = 8192;

std::string os_error_text(int error) { return std::system_category().message(error); }

// Owns one file descriptor.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now so that a failing close is seen.
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

Result<std::string> read_whole_file(const std::filesystem::path& file) {
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return unexpected(os_error_text(errno));
  std::string text;
  char buffer[kIoBuffer];
  while (true) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) return text;
    if (n < 0) {
      if (errno == EINTR) continue;
      return unexpected(os_error_text(errno));
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The new text goes to a temporary file beside the cookie file, which takes
// its place only once it is complete and on disk: a failed or interrupted
// save leaves the previous cookies. Owner-only, as it holds the session.
Result<void> replace_file(const std::filesystem::path& file, std::string_view text) {
  // An existing file that cannot be written fails the save, as it would if it
  // were rewritten in place.
  FileDescriptor existing(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
  if (!existing.valid() && errno != ENOENT) return unexpected(os_error_text(errno));
  existing.close();

  std::filesystem::path temporary = file;
  temporary += ".tmp";
  ::unlink(temporary.c_str());
  FileDescriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!out.valid()) return unexpected(os_error_text(errno));
  if (!write_all(out.get(), text) || ::fdatasync(out.get()) != 0 || !out.close() ||
      ::rename(temporary.c_str(), file.c_str()) != 0) {
    int error = errno;
    ::unlink(temporary.c_str());
    return unexpected(os_error_text(error));
  }
  // The folder is not synced: a crash before the rename reaches the disk
  // leaves the previous complete file, which is all a save promises, and it
  // halves the cost of the save that follows every call.
  return {};
}

}  // namespace

Result<std::shared_ptr<CookieJar>> load_cookie_jar(const std::filesystem::path& cookie_file) {
  struct stat info;
  if (::stat(cookie_file.c_str(), &info) != 0) return std::make_shared<CookieJar>();
  auto text = read_whole_file(cookie_file);
  if (!text) return unexpected(std::move(text).error());

  CookieStore store;
  if (auto cookies = read_cookie_file_text(*text)) {
    UtcInstant now = utc_now();
    for (StoredCookie& cookie : *cookies) {
      if (!cookie.expired_at(now)) store.insert(std::move(cookie));
    }
  }
  return std::make_shared<CookieJar>(std::move(store));
}

Result<void> save_cookies(CookieJar& jar, const std::filesystem::path& cookie_file) {
  Result<void> outcome;
  bool held = jar.with_store([&](CookieStore& store) {
    outcome = replace_file(cookie_file, cookie_file_text(store, utc_now()));
  });
  if (!held) return unexpected(std::string("cookie store lock poisoned"));
  return outcome;
}

}  // namespace tavlora::api
