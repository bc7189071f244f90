/*
 * Reads whole regular files and replaces them atomically, working on raw POSIX descriptors.
 * open_regular is the one path that opens files for reading: it opens without blocking, checks the
 * type with fstat and hands back the stat data, which read_whole_file uses as a first guess at the
 * size. replace_whole_file writes into a uniquely named temporary beside the target, syncs it,
 * records its FileIdentity with fstat and renames it over the target. remove_stale_temporaries
 * parses the same naming scheme to delete temporaries whose writing process no longer runs. A
 * FileIdentity taken after a replace can later be compared with file_identity to see whether the
 * path still holds that file unchanged.
 */
#include "support/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

#include "os/process.h"

namespace tavlora {
namespace {

// Growth step once a file holds more than fstat reported; an empty file read without a limit first
// grows to 64 KiB.
constexpr std::size_t kReadChunk = 64 * 1024;

// Owns one descriptor and closes it on destruction; -1 means it holds none, so after release or
// close the destructor has nothing to do.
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
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }
  // Hands the descriptor to the caller, who must close it.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Keeps errno in `code` so that FileError::reason can give the system's words again without
// parsing the text.
FileError system_failure(FileFailure kind, std::string_view what, const std::filesystem::path& path,
                         int code) {
  return {kind, code, std::string(what) + " " + path.string() + ": " + std::strerror(code)};
}

// Code 0 marks the failure as ours; reason then takes its words from the text after the last ": ".
FileError own_failure(FileFailure kind, std::string_view what, const std::filesystem::path& path,
                      std::string_view reason) {
  return {kind, 0, std::string(what) + " " + path.string() + ": " + std::string(reason)};
}

// Loops because write may take only part of the bytes; an interrupted write is retried, and any
// other failure returns false with errno left for the caller to read.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// temporary_beside and maker_of_temporary must agree on this mark, or remove_stale_temporaries no
// longer recognises the files that replaces leave.
constexpr std::string_view kTemporaryMark = ".tmp-";

// A name no other writer uses, in this process or another.
std::filesystem::path temporary_beside(const std::filesystem::path& path) {
  // The process id keeps processes apart and the shared atomic counter keeps threads of one
  // process apart; for "cookies.json" in process 4242 the names run "cookies.json.tmp-4242-0",
  // "cookies.json.tmp-4242-1" and so on, since += appends to the file name itself.
  static std::atomic<unsigned> count{0};
  std::filesystem::path temporary = path;
  temporary += std::string(kTemporaryMark) + std::to_string(os::this_process_id()) + "-" +
               std::to_string(count++);
  return temporary;
}

// Reads a decimal number that makes up the whole of `text`.
std::optional<std::int64_t> whole_number(std::string_view text) {
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars takes a leading minus, so it is refused here; an empty text, a number too large for
  // int64 (an error) and trailing characters as in "12x" (end short of the text) also give
  // nothing.
  if (text.empty() || text.front() == '-' || error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return number;
}

// The process that made the temporary `name` of a replace of `file_name`,
// when it is one.
std::optional<std::int64_t> maker_of_temporary(std::string_view name, std::string_view file_name) {
  // Only exactly "<file_name>.tmp-<digits>-<digits>" qualifies: "cookies.json.tmp-4242-7" gives
  // 4242, while "cookies.json.tmp-4242-7-1" fails because the part after the first dash, "7-1", is
  // not a whole number.
  if (!name.starts_with(file_name) || !name.substr(file_name.size()).starts_with(kTemporaryMark))
    return std::nullopt;
  const std::string_view numbers = name.substr(file_name.size() + kTemporaryMark.size());
  const auto dash = numbers.find('-');
  if (dash == std::string_view::npos || !whole_number(numbers.substr(dash + 1))) return std::nullopt;
  return whole_number(numbers.substr(0, dash));
}

// st_mtim carries nanoseconds, so two changes within one second can still differ.
FileIdentity identity_of(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

FileResult<int> open_regular(const std::filesystem::path& path, struct stat& info) {
  // O_NONBLOCK keeps the open itself from waiting on a FIFO with no writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one. On every early return the FileDescriptor closes
  // what was opened.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) {
    const int code = errno;
    // Only ENOENT counts as missing; every other refusal, permissions included, is cannot_open.
    return unexpected(system_failure(code == ENOENT ? FileFailure::missing : FileFailure::cannot_open,
                                     "cannot open", path, code));
  }
  if (::fstat(fd.get(), &info) != 0) {
    return unexpected(system_failure(FileFailure::read_failed, "cannot read", path, errno));
  }
  // fstat reports on what the open reached, links followed, so the check applies to the very
  // descriptor that is returned.
  if (!S_ISREG(info.st_mode)) {
    return unexpected(own_failure(FileFailure::not_regular, "cannot read", path, "not a regular file"));
  }
  return fd.release();
}

}  // namespace

bool FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<FileIdentity> file_identity(const std::filesystem::path& path) {
  struct stat info {};
  // Any stat failure, not only a missing file, gives nothing.
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return identity_of(info);
}

void remove_stale_temporaries(const std::filesystem::path& path) {
  const std::string file_name = path.filename().string();
  std::error_code error;
  // A folder that cannot be opened, or an error while iterating, quietly ends the scan.
  std::filesystem::directory_iterator entries(path.parent_path(), error);
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const auto maker = maker_of_temporary(entries->path().filename().string(), file_name);
    // Temporaries of this process are skipped because one of its own replaces may still be writing
    // them; a pid now used by another running process also keeps its file.
    if (!maker || *maker == os::this_process_id() || os::process_exists(*maker)) continue;
    std::error_code ignored;
    // symlink_status does not follow links, so a link or folder with a matching name is left
    // alone; a failed removal is ignored and leaves the file.
    if (entries->symlink_status(ignored).type() == std::filesystem::file_type::regular)
      std::filesystem::remove(entries->path(), ignored);
  }
}

std::string FileError::reason() const {
  // For own_failure's "cannot read /a/b: not a regular file" this gives "not a regular file".
  if (code != 0) return std::strerror(code);
  const auto colon = text.rfind(": ");
  return colon == std::string::npos ? text : text.substr(colon + 2);
}

FileResult<int> open_regular_file(const std::filesystem::path& path) {
  struct stat info {};
  return open_regular(path, info);
}

FileResult<std::string> read_whole_file(const std::filesystem::path& path, std::size_t max_bytes) {
  struct stat info {};
  auto opened = open_regular(path, info);
  if (!opened) return unexpected(std::move(opened).error());
  FileDescriptor fd(*opened);
  const auto too_large = [&] {
    return unexpected(own_failure(FileFailure::too_large, "cannot read", path,
                                  "larger than " + std::to_string(max_bytes) + " bytes"));
  };
  // st_size is a signed off_t, hence the cast; a file already over the limit is refused before any
  // read.
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) return too_large();

  // The size is a hint: the file may grow or shrink while it is read.
  std::string content;
  content.resize(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  while (true) {
    if (filled == content.size()) {
      // With max_bytes 100 and a 100-byte file, the buffer is full at the limit and the one-byte
      // probe reads 0, so the content is returned whole; a 101st byte gives too_large.
      if (content.size() == max_bytes) {
        // Full at the limit: one more byte means too large.
        char probe;
        const ssize_t n = ::read(fd.get(), &probe, 1);
        // filled still equals the size, so a retried probe comes straight back here.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return unexpected(system_failure(FileFailure::read_failed, "cannot read", path, errno));
        if (n > 0) return too_large();
        return content;
      }
      // A file grown past its stat size is read on in steps of kReadChunk, never past max_bytes: a
      // 10-byte stat size grows to 10 + 65536 bytes.
      content.resize(std::min(max_bytes, content.size() + kReadChunk));
    }
    const ssize_t n = ::read(fd.get(), content.data() + filled, content.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return unexpected(system_failure(FileFailure::read_failed, "cannot read", path, errno));
    }
    // End of file: a file that shrank, or a grown buffer only partly filled, is trimmed to what
    // was read.
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  content.resize(filled);
  return content;
}

FileResult<FileIdentity> replace_whole_file(const std::filesystem::path& path, std::string_view bytes,
                                            std::optional<mode_t> mode) {
  // Only a regular file is checked: anything else (a FIFO, a link to a
  // device) is simply replaced by the new file.
  struct stat existing {};
  // stat follows links, so a link to a regular file counts as replacing: its target's mode is
  // kept, but the rename replaces the link itself.
  const bool replacing = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  // AT_EACCESS checks with the effective ids; the rename alone would only need write access to the
  // folder.
  if (replacing && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    return unexpected(system_failure(FileFailure::cannot_open, "cannot write", path, errno));
  }

  const std::filesystem::path temporary = temporary_beside(path);
  // O_EXCL makes the create fail rather than write into an existing file of that name. The umask
  // reduces the mode given to open; the later fchmod sets an explicit mode exactly.
  FileDescriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            mode.value_or(0666)));
  if (!out.valid()) {
    return unexpected(system_failure(FileFailure::write_failed, "cannot create a file beside", path, errno));
  }
  // Masking with 07777 carries over the permission, setuid, setgid and sticky bits of the replaced
  // file.
  const bool keep_mode = !mode && replacing;
  struct stat written_file {};
  // The chain stops at its first failure, so errno just after it is that step's error. fdatasync
  // puts the data on disk before the rename points the name at it, and fstat records the identity
  // that the renamed file keeps.
  const bool written = write_all(out.get(), bytes) &&
                       (!mode || ::fchmod(out.get(), *mode) == 0) &&
                       (!keep_mode || ::fchmod(out.get(), existing.st_mode & 07777) == 0) &&
                       ::fdatasync(out.get()) == 0 && ::fstat(out.get(), &written_file) == 0;
  const int write_error = errno;
  // close runs even when writing failed, and a failing close fails the replace too; errno was
  // saved first because close may change it.
  if (!out.close() || !written) {
    const int code = written ? errno : write_error;
    ::unlink(temporary.c_str());
    return unexpected(system_failure(FileFailure::write_failed, "cannot write", path, code));
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    // errno is saved before unlink can overwrite it; the unlink leaves nothing beside the target.
    const int code = errno;
    ::unlink(temporary.c_str());
    return unexpected(system_failure(FileFailure::write_failed, "cannot replace", path, code));
  }
  // The folder is not synced: a crash before the rename reaches the disk
  // leaves the previous complete file, which is all a replace promises.
  return identity_of(written_file);
}

}  // namespace tavlora
