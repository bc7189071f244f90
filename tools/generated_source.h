// What the build-time generators share: reading their inputs and writing the
// C++ sources they make.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tavlora::tools {

// The whole file, or nothing when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path);

// `bytes` as the elements of a C++ initializer list, twenty to a line.
void write_byte_list(std::ostream& out, std::string_view bytes);

// Rewrites only what changed, so an unchanged source compiles nothing anew.
// Throws when the file cannot be written.
void write_if_changed(const std::filesystem::path& path, const std::string& text);

}  // namespace tavlora::tools
