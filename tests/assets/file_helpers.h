// Reading the folders the tables were made from, to compare with them.
#pragma once

#include <brotli/encode.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/sha256.h"

namespace tavlora::test {

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Root-relative path ("/a/b.js") -> bytes, for every file under `root`.
inline std::map<std::string, std::string> files_under(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      files["/" + entry.path().lexically_relative(root).generic_string()] = read_file(entry.path());
    }
  }
  return files;
}

inline std::string expected_script_hash(const std::string& bytes) {
  const Sha256Digest digest = sha256(bytes);
  unsigned char text[45];
  const int n = EVP_EncodeBlock(text, digest.data(), static_cast<int>(digest.size()));
  return "'sha256-" + std::string(reinterpret_cast<char*>(text), n) + "'";
}

// A brotli stream, for tables made by hand.
inline std::vector<std::uint8_t> compress(std::string_view bytes) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()));
  std::size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                        reinterpret_cast<const std::uint8_t*>(bytes.data()), &size, out.data());
  out.resize(size);
  return out;
}

}  // namespace tavlora::test
