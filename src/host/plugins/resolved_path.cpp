/*
 * Resolves an absolute path by asking realpath for the longest leading part that exists, then
 * appending the rest, which must be plain names. is_at_or_below compares such paths component by
 * component.
 */
#include "host/plugins/resolved_path.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace tavlora::host {
namespace {

// realpath called with a null buffer returns memory from malloc, which this releases with free.
struct FreeText {
  void operator()(char* text) const { std::free(text); }
};

}  // namespace

Result<ResolvedPath> resolve_links(const std::filesystem::path& path) {
  if (!path.is_absolute()) return unexpected("not an absolute path: " + path.string());
  const std::vector<std::filesystem::path> names(path.begin(), path.end());
  // The longest leading part that exists is resolved by the system itself.
  for (std::size_t kept = names.size(); kept > 0; --kept) {
    std::filesystem::path leading;
    for (std::size_t i = 0; i < kept; ++i) leading /= names[i];
    std::unique_ptr<char, FreeText> real(::realpath(leading.c_str(), nullptr));
    if (!real) {
      // Example: for "/home/u/new/f.txt" where only "/home/u" exists, the five- and four-part
      // prefixes give ENOENT. "/home/u" then resolves, and "new" and "f.txt" are appended with
      // exists false.
      if (errno == ENOENT) continue;
      return unexpected("cannot resolve " + path.string() + ": " + std::strerror(errno));
    }
    ResolvedPath resolved{real.get(), kept == names.size()};
    for (std::size_t i = kept; i < names.size(); ++i) {
      const auto& name = names[i];
      if (name.empty() || name == "." || name == "..")
        return unexpected("cannot resolve " + path.string() + ": " + std::strerror(ENOENT));
      resolved.path /= name;
    }
    return resolved;
  }
  return unexpected("cannot resolve " + path.string() + ": " + std::strerror(ENOENT));
}

bool is_at_or_below(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    // Whole components are compared, so "/srv/database" is not below "/srv/data".
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

}  // namespace tavlora::host
