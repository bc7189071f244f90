/*
 * Helpers shared by the build-time generators. They read a whole file, print bytes as C++
 * initializer elements, and write an output only when its text differs. write_if_changed uses
 * read_file for that comparison.
 */
#include "generated_source.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tavlora::tools {

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

void write_byte_list(std::ostream& out, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 20 == 0) out << "\n   ";
    // The double cast prints bytes above 0x7F as 128 to 255, not as negative numbers.
    out << ' ' << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ',';
  }
  out << '\n';
}

void write_if_changed(const std::filesystem::path& path, const std::string& text) {
  // A missing or unreadable file gives nullopt, which never equals text, so it is written.
  if (read_file(path) == text) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace tavlora::tools
