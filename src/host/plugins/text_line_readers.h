// Text files the page reads a line at a time, each open file under a number
// the page names in later calls. A reader belongs to the page (web view)
// that opened it and closes at the file's end or when that page goes; at
// most `limit` are open at once, so a page cannot use up the process's
// files. Any thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "support/expected.h"

namespace tavlora::host {

class TextLineReaders {
 public:
  static constexpr std::size_t default_limit = 64;
  explicit TextLineReaders(std::size_t limit = default_limit) : limit_(limit) {}

  // A number for a reader of `page`, taken when the call arrives so that the
  // limit holds while files are being opened; fails past the limit.
  Result<std::uint64_t> reserve(std::string page);
  // Gives a reserved number its open file; the descriptor is the readers'
  // from now on. Fails when the page went meanwhile.
  Result<void> attach(std::uint64_t id, int fd);
  // The file could not be opened: the number is free again.
  void release(std::uint64_t id);
  // The next line without its line ending (as UTF-8, bad bytes replaced), or
  // nothing at the end, when the reader is closed.
  Result<std::optional<std::string>> next(std::uint64_t id, std::string_view page);
  // The page navigated or closed: its readers close.
  void close_page(std::string_view page);

 private:
  struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  struct Reader {
    std::string page;
    std::unique_ptr<std::FILE, CloseFile> file;  // null while reserved
  };

  const std::size_t limit_;
  std::mutex lock_;
  std::uint64_t next_id_ = 1;
  std::map<std::uint64_t, Reader> readers_;
};

}  // namespace tavlora::host
