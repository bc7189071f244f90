// The command line as the seam gives it is exactly what the process was
// started with, whatever its arguments hold.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "child_process.h"

extern char** environ;

namespace tavlora::os {
namespace {

TEST(CommandLine, IsWhatTheProcessWasStartedWith) {
  const std::vector<std::string> started_with = {
      "any name",  "plain",     "with blanks", "say \"hi\"",    "'single'",    "",
      "ünïcödé ✓", "tab\there", "line\nbreak", "back\\slash\\", "--flag=value"};
  const auto file = command_line_file();
  std::filesystem::remove(file);
  ASSERT_EQ(::setenv(write_command_line_variable, file.c_str(), 1), 0);

  std::vector<char*> argv;
  for (const auto& argument : started_with) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned =
      ::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), environ);
  ::unsetenv(write_command_line_variable);
  ASSERT_EQ(spawned, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  EXPECT_EQ(written_arguments(file), started_with);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace tavlora::os
