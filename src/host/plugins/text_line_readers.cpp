/*
 * Keeps a mutex-guarded map from a number to a page's reader. A number is reserved first, so the
 * limit also counts files still being opened; attach then gives it an open stream, or release
 * frees it. next reads one line for the owning page and erases the reader at the end or on error.
 * close_page erases every reader of a page.
 */
#include "host/plugins/text_line_readers.h"

#include <unistd.h>

#include <cstdlib>

#include "support/utf8.h"

namespace tavlora::host {
namespace {

std::string no_reader_text(std::uint64_t id) { return "no open text file " + std::to_string(id); }

}  // namespace

Result<std::uint64_t> TextLineReaders::reserve(std::string page) {
  std::lock_guard guard(lock_);
  if (readers_.size() >= limit_) {
    return unexpected("too many text files open line by line (at most " + std::to_string(limit_) +
                      "); read one to its end first");
  }
  // Numbers only grow, so a number that was released or closed is never handed out again.
  const std::uint64_t id = next_id_++;
  readers_.emplace(id, Reader{std::move(page), nullptr});
  return id;
}

Result<void> TextLineReaders::attach(std::uint64_t id, int fd) {
  // fdopen runs before the lock is taken. If it fails, the descriptor is closed here, because the
  // call took ownership of it.
  std::unique_ptr<std::FILE, CloseFile> file(::fdopen(fd, "rb"));
  if (!file) ::close(fd);
  std::lock_guard guard(lock_);
  const auto found = readers_.find(id);
  // Reached when close_page removed the reservation in the meantime; the stream's unique_ptr
  // closes it on return.
  if (found == readers_.end()) return unexpected(std::string("the page that opened the file is gone"));
  if (!file) {
    readers_.erase(found);
    return unexpected(std::string("cannot read the file line by line"));
  }
  found->second.file = std::move(file);
  return {};
}

void TextLineReaders::release(std::uint64_t id) {
  std::lock_guard guard(lock_);
  readers_.erase(id);
}

Result<std::optional<std::string>> TextLineReaders::next(std::uint64_t id, std::string_view page) {
  std::lock_guard guard(lock_);
  const auto found = readers_.find(id);
  // A reader belonging to another page, or one still reserved without a file, is reported as not
  // open.
  if (found == readers_.end() || found->second.page != page || !found->second.file)
    return unexpected(no_reader_text(id));
  std::FILE* file = found->second.file.get();
  char* line = nullptr;
  std::size_t capacity = 0;
  // The lock is held across the read, so reads on different readers run one at a time.
  const ssize_t length = ::getline(&line, &capacity, file);
  const std::unique_ptr<char, decltype(&std::free)> owned(line, &std::free);
  if (length < 0) {
    const bool failed = std::ferror(file);
    readers_.erase(found);
    if (failed) return unexpected(std::string("the text file could not be read to its end"));
    return std::optional<std::string>();
  }
  std::string_view text(line, static_cast<std::size_t>(length));
  // Strips "\n" and then "\r", so "abc\r\n" gives "abc".
  if (text.ends_with('\n')) text.remove_suffix(1);
  if (text.ends_with('\r')) text.remove_suffix(1);
  return std::optional<std::string>(decode_utf8_lossy(text));
}

void TextLineReaders::close_page(std::string_view page) {
  std::lock_guard guard(lock_);
  std::erase_if(readers_, [&](const auto& entry) { return entry.second.page == page; });
}

}  // namespace tavlora::host
