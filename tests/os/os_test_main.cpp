/*
 * Serves as the test runner and also as a child that reports its own command line. When the
 * variable named by write_command_line_variable holds a file path, main writes every argument from
 * command_line() to that file, each followed by a NUL byte, and exits with 0 or 1. Otherwise it
 * runs the gtest suite.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "child_process.h"
#include "os/command_line.h"

namespace tavlora::os {

// Reads a file written by main back into its arguments. Each argument ends with a NUL byte, so the
// split yields the arguments in order, empty ones included.
std::vector<std::string> written_arguments(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  for (std::size_t start = 0; start < all.size();) {
    const auto end = all.find('\0', start);
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

}  // namespace tavlora::os

int main(int argc, char** argv) {
  if (const char* file = std::getenv(tavlora::os::write_command_line_variable)) {
    std::ofstream out(file, std::ios::binary);
    for (const auto& argument : tavlora::os::command_line()) out << argument << '\0';
    return out.flush() ? 0 : 1;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
