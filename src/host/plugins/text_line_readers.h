// Text files read a line at a time, each open file under a number the page
// names in later calls. Any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "support/expected.h"

namespace tavlora::host {

class TextLineReaders {
 public:
  Result<std::uint64_t> open(const std::filesystem::path& path);
  // The next line without its line ending (as UTF-8, bad bytes replaced), or
  // nothing at the end, when the reader is closed.
  Result<std::optional<std::string>> next(std::uint64_t id);

 private:
  std::mutex lock_;
  std::uint64_t next_id_ = 1;
  std::map<std::uint64_t, std::unique_ptr<std::ifstream>> readers_;
};

}  // namespace tavlora::host
