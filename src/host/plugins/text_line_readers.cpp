#include "host/plugins/text_line_readers.h"

#include "support/utf8.h"

namespace tavlora::host {

Result<std::uint64_t> TextLineReaders::open(const std::filesystem::path& path) {
  auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!*file) return unexpected("cannot read " + path.string());
  std::lock_guard guard(lock_);
  const std::uint64_t id = next_id_++;
  readers_.emplace(id, std::move(file));
  return id;
}

Result<std::optional<std::string>> TextLineReaders::next(std::uint64_t id) {
  std::lock_guard guard(lock_);
  const auto found = readers_.find(id);
  if (found == readers_.end()) return unexpected("no open text file " + std::to_string(id));
  std::string line;
  if (!std::getline(*found->second, line)) {
    const bool failed = found->second->bad();
    readers_.erase(found);
    if (failed) return unexpected(std::string("the text file could not be read to its end"));
    return std::optional<std::string>();
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return std::optional<std::string>(decode_utf8_lossy(line));
}

}  // namespace tavlora::host
