/*
 * Looks up a path in the build-time perfect hash: the path's SipHash picks a displacement pair,
 * and that pair places the path in one slot.
 */
#include "host/assets/embedded_assets.h"

#include "support/siphash.h"

namespace tavlora::host {

std::uint32_t embedded_slot(std::uint64_t key, std::span<const DisplacementPair> pairs,
                            std::size_t slots, std::string_view path) {
  const SipHash128 hash = siphash13_128(0, key, path);
  const auto g = static_cast<std::uint32_t>(hash.first >> 32);
  const auto f1 = static_cast<std::uint32_t>(hash.first);
  const auto f2 = static_cast<std::uint32_t>(hash.second);
  // The top 32 bits of the hash choose the pair; the two low 32-bit halves then combine with d1
  // and d2.
  const DisplacementPair& d = pairs[g % pairs.size()];
  // Unsigned 32-bit arithmetic wraps, as the table's slots were chosen with.
  return (d.d2 + f1 * d.d1 + f2) % static_cast<std::uint32_t>(slots);
}

const EmbeddedFile* EmbeddedFileMap::find(std::string_view path) const {
  if (displacements.empty() || entries.empty()) return nullptr;
  const EmbeddedFile& entry = entries[embedded_slot(key, displacements, entries.size(), path)];
  // Every path lands in some slot, so an unknown path is caught by comparing it with the stored
  // one.
  return entry.path == path ? &entry : nullptr;
}

}  // namespace tavlora::host
