// Build-time generator: turns a front-end folder into a C++ source holding
// the EmbeddedAssets table (brotli bodies, script hashes, perfect-hash map).
//
//   tavlora_embed_assets <folder> <output-dir> <name>
//
// writes <output-dir>/<name>.h and <output-dir>/<name>.cpp, which define
// tavlora::embedded::<name>().
#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "host/assets/embedded_assets.h"
#include "support/ascii_case.h"
#include "support/base64.h"
#include "support/sha256.h"
#include "support/siphash.h"
#include "generated_source.h"

namespace fs = std::filesystem;
using tavlora::host::DisplacementPair;
using tavlora::tools::read_file;
using tavlora::tools::write_byte_list;
using tavlora::tools::write_if_changed;

namespace {

struct File {
  std::string path;  // "/assets/x.js"
  std::string bytes;
  std::string compressed;
};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = tavlora::ascii_lower(c);
  return out;
}

std::string brotli(const std::string& bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                             &size, reinterpret_cast<std::uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

std::string script_hash(const std::string& bytes) {
  const tavlora::Sha256Digest digest = tavlora::sha256(bytes);
  const std::string_view digest_bytes(reinterpret_cast<const char*>(digest.data()), digest.size());
  std::string hash = "'sha256-";
  tavlora::append_base64(hash, digest_bytes);
  return hash + "'";
}

// Deterministic keys, so the same folder always gives the same table.
std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

struct PerfectHash {
  std::uint64_t key = 0;
  std::vector<DisplacementPair> pairs;
  std::vector<std::size_t> slot_of;  // file index -> slot
};

// Hash-and-displace: files are grouped by the pair they pick, the biggest
// groups placed first, each with the first (d1, d2) that lands all of its
// files on free slots. A key that leaves a group unplaceable is replaced.
std::optional<PerfectHash> try_key(std::uint64_t key, const std::vector<File>& files) {
  const std::size_t n = files.size();
  const std::size_t pair_count = (n + 4) / 5;
  PerfectHash table{key, std::vector<DisplacementPair>(pair_count), std::vector<std::size_t>(n)};

  std::vector<std::vector<std::size_t>> groups(pair_count);
  for (std::size_t i = 0; i < n; ++i) {
    const auto hash = tavlora::siphash13_128(0, key, files[i].path);
    groups[(hash.first >> 32) % pair_count].push_back(i);
  }
  std::vector<std::size_t> order(pair_count);
  for (std::size_t g = 0; g < pair_count; ++g) order[g] = g;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return groups[a].size() > groups[b].size(); });

  std::vector<bool> taken(n, false);
  std::vector<std::size_t> slots;
  for (std::size_t g : order) {
    bool placed = false;
    for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        table.pairs[g] = {d1, d2};
        slots.clear();
        for (std::size_t i : groups[g]) {
          const std::size_t slot = tavlora::host::embedded_slot(key, table.pairs, n, files[i].path);
          if (taken[slot] || std::find(slots.begin(), slots.end(), slot) != slots.end()) break;
          slots.push_back(slot);
        }
        if (slots.size() != groups[g].size()) continue;
        for (std::size_t k = 0; k < slots.size(); ++k) {
          taken[slots[k]] = true;
          table.slot_of[groups[g][k]] = slots[k];
        }
        placed = true;
      }
    }
    if (!placed) return std::nullopt;
  }
  return table;
}

PerfectHash build_perfect_hash(const std::vector<File>& files) {
  std::uint64_t seed = 0x7461766c6f7261ULL;
  for (int attempt = 0; attempt < 100000; ++attempt) {
    if (auto table = try_key(splitmix64(seed), files)) return *table;
  }
  throw std::runtime_error("no perfect hash found");
}

// A C++ string literal; octal escapes, as hex ones would swallow the digits after them.
std::string literal(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7f && c != '"' && c != '\\' && c != '?') {
      out += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\%03o", b);
      out += escaped;
    }
  }
  return out + "\"";
}

std::string generate(const std::vector<File>& files, const PerfectHash& table,
                     const std::string& name) {
  std::ostringstream out;
  out << "// Generated from the front-end folder at build time. Do not edit.\n"
         "#include \""
      << name
      << ".h\"\n\n"
         "#include <cstdint>\n\n"
         "namespace tavlora::embedded {\n"
         "namespace {\n\n"
         "using namespace std::string_view_literals;\n"
         "using host::CspHash;\n"
         "using host::CspHashKind;\n"
         "using host::DisplacementPair;\n"
         "using host::EmbeddedFile;\n\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    out << "// " << literal(files[i].path) << ", " << files[i].bytes.size() << " bytes\n"
        << "constexpr std::uint8_t body_" << i << "[] = {";
    write_byte_list(out, files[i].compressed);
    out << "};\n\n";
  }

  std::vector<std::size_t> by_slot(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) by_slot[table.slot_of[i]] = i;
  if (!files.empty()) {
    out << "constexpr EmbeddedFile entries[] = {\n";
    for (std::size_t i : by_slot) out << "    {" << literal(files[i].path) << "sv, body_" << i << "},\n";
    out << "};\n\nconstexpr DisplacementPair displacements[] = {\n";
    for (const DisplacementPair& d : table.pairs) out << "    {" << d.d1 << "u, " << d.d2 << "u},\n";
    out << "};\n\n";
  }

  std::vector<const File*> scripts;
  for (const File& f : files) {
    if (lower(f.path).ends_with(".js")) scripts.push_back(&f);
  }
  std::stable_sort(scripts.begin(), scripts.end(),
                   [](const File* a, const File* b) { return lower(a->path) < lower(b->path); });
  if (!scripts.empty()) {
    out << "constexpr CspHash script_hashes[] = {\n";
    for (const File* f : scripts) {
      out << "    {CspHashKind::script, " << literal(script_hash(f->bytes)) << "sv},  // "
          << literal(f->path) << "\n";
    }
    out << "};\n\n";
  }

  out << "}  // namespace\n\n"
      << "host::EmbeddedAssets " << name << "() {\n"
      << "  host::EmbeddedAssets assets;\n";
  if (!files.empty()) {
    out << "  assets.files = {0x" << std::hex << table.key << std::dec
        << "ULL, displacements, entries};\n";
  }
  if (!scripts.empty()) out << "  assets.script_hashes = script_hashes;\n";
  out << "  return assets;\n}\n\n}  // namespace tavlora::embedded\n";
  return out.str();
}

std::string header(const std::string& name) {
  return "// Generated at build time. Do not edit.\n#pragma once\n\n"
         "#include \"host/assets/embedded_assets.h\"\n\n"
         "namespace tavlora::embedded {\n\n"
         "// The table made from the front-end folder; views of read-only data.\n"
         "host::EmbeddedAssets " +
         name + "();\n\n}  // namespace tavlora::embedded\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: tavlora_embed_assets <front-end folder> <output folder> <name>\n";
    return 2;
  }
  const fs::path root = argv[1];
  const fs::path output = argv[2];
  const std::string name = argv[3];
  try {
    if (!fs::is_directory(root)) {
      std::cerr << "tavlora_embed_assets: front-end folder not found: " << root.string() << "\n";
      return 1;
    }
    std::vector<File> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      File file;
      file.path = "/" + entry.path().lexically_relative(root).generic_string();
      auto bytes = read_file(entry.path());
      if (!bytes) {
        std::cerr << "tavlora_embed_assets: cannot read " << entry.path().string() << "\n";
        return 1;
      }
      file.bytes = std::move(*bytes);
      file.compressed = brotli(file.bytes);
      files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.path < b.path; });

    const PerfectHash table = files.empty() ? PerfectHash{} : build_perfect_hash(files);
    fs::create_directories(output);
    write_if_changed(output / (name + ".h"), header(name));
    write_if_changed(output / (name + ".cpp"), generate(files, table, name));
  } catch (const std::exception& e) {
    std::cerr << "tavlora_embed_assets: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
