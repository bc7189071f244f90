// The front end compiled into the program: every file brotli-compressed in a
// static table made at build time, with the script hashes of its pages.
// Everything here points into the program's read-only data; the values are
// small views, cheap to move, and nothing is copied at start-up.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tavlora::host {

enum class CspHashKind { script, style };

// A content-security hash as it appears in a policy: "'sha256-...'".
struct CspHash {
  CspHashKind kind = CspHashKind::script;
  std::string_view value;
};

struct EmbeddedFile {
  std::string_view path;                  // root-relative, "/" between folders
  std::span<const std::uint8_t> body;     // brotli stream of the file's bytes
};

struct DisplacementPair {
  std::uint32_t d1 = 0;
  std::uint32_t d2 = 0;
};

// Path -> file, a hash-and-displace perfect hash keyed with SipHash-1-3.
struct EmbeddedFileMap {
  std::uint64_t key = 0;
  std::span<const DisplacementPair> displacements;
  std::span<const EmbeddedFile> entries;  // in slot order

  // The file with exactly this path (case-sensitive), or null.
  const EmbeddedFile* find(std::string_view path) const;
};

struct PageHashes {
  std::string_view page;
  std::span<const CspHash> hashes;
};

struct EmbeddedAssets {
  EmbeddedFileMap files;
  std::span<const CspHash> script_hashes;  // one per script, paths in case-insensitive order
  std::span<const PageHashes> page_hashes;
};

// Where a path falls in a table of `slots` entries with `pairs` displacement
// pairs and hash key `key`. Shared by the generator and the look-up.
std::uint32_t embedded_slot(std::uint64_t key, std::span<const DisplacementPair> pairs,
                            std::size_t slots, std::string_view path);

}  // namespace tavlora::host
