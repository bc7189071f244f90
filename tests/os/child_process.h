// The tests start their own program again as a child that writes down its
// command line as the seam gives it (os_test_main.cpp), so that they can
// start it with arguments of their choice.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "os/process.h"

namespace tavlora::os {

// Set to a file's path, the program writes its command line there, each
// argument followed by a NUL, and ends.
inline constexpr const char* write_command_line_variable = "TAVLORA_WRITE_COMMAND_LINE";

// A file of this run's own for a child to write to: a fixed name would meet
// one left by another user's run.
inline std::filesystem::path command_line_file() {
  return std::filesystem::temp_directory_path() /
         ("tavlora-command-line-" + std::to_string(this_process_id()));
}

// What a child wrote to `file`.
std::vector<std::string> written_arguments(const std::filesystem::path& file);

}  // namespace tavlora::os
