// Real files for the cookie tests, in a TempDir per test.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "temp_dir.h"

namespace tavlora::api::testing {

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
inline std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives 0 when stat fails. Tests compare two results to tell whether the file was replaced or left
// in place.
inline ino_t inode_of(const std::filesystem::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Replaces any earlier contents with text.
inline void write_file(const std::filesystem::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
}

}  // namespace tavlora::api::testing
