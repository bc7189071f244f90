// The program started while an instance of it runs in this process: the
// running instance's single-instance callback gets the second process's
// own arguments, as that process got them, and its working folder, and the
// second process ends with code 0. Needs a display (Xvfb) and a session bus.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../api/temp_dir.h"
#include "frontend_assets.h"
#include "host/app_builder.h"
#include "host/native_backend.h"
#include "host/plugins/single_instance_plugin.h"
#include "lib/app_context.h"

extern char** environ;

namespace tavlora::host {
namespace {

struct SecondStart {
  std::vector<std::string> args;
  std::string cwd;
  bool operator==(const SecondStart&) const = default;
};

void PrintTo(const SecondStart& start, std::ostream* out) {
  *out << testing::PrintToString(start.args) << " in " << start.cwd;
}

// Runs the program to its end in `cwd`; its exit code, or -1.
int run_program(const std::vector<std::string>& argv, const std::filesystem::path& cwd) {
  std::vector<char*> raw;
  for (const auto& arg : argv) raw.push_back(const_cast<char*>(arg.c_str()));
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SecondStartWindow, TheRunningInstanceGetsTheArgumentsAsGiven) {
  const std::vector<std::string> command_lines[] = {
      {"--open", "student/7"},
      // What GLib takes as its own, or as the end of its options.
      {"--", "x"},
      {"--help", "--", "--gapplication-service"},
      {"x", "--", "-y"},
      {},
      {"", "two words", "Gr\xc3\xbc\xc3\x9f" "e"},
  };
  api::testing_support::TempDir temp;
  const auto cwd = std::filesystem::canonical(temp.path());
  std::vector<SecondStart> expected;
  for (const auto& arguments : command_lines) {
    expected.push_back({{TAVLORA_PROGRAM}, cwd.string()});
    expected.back().args.insert(expected.back().args.end(), arguments.begin(), arguments.end());
  }

  std::vector<SecondStart> received;
  std::vector<int> exit_codes;
  std::thread starter;
  AppBuilder builder(native_backend());
  builder.plugin(single_instance_plugin([&](App&, std::vector<std::string> args, std::string dir) {
    received.push_back({std::move(args), std::move(dir)});
  }));
  // Each second process waits until the callback has run.
  builder.setup([&](App& app) -> Result<void> {
    starter = std::thread([&, app]() mutable {
      for (const auto& start : expected) exit_codes.push_back(run_program(start.args, cwd));
      app.run_on_main_thread([app]() mutable { app.exit(); });
    });
    return {};
  });
  auto built = builder.build(create_app_context(embedded::frontend_assets()));
  ASSERT_TRUE(built.has_value()) << built.error();
  const auto ran = built->run({});
  starter.join();
  ASSERT_TRUE(ran.has_value()) << ran.error();
  EXPECT_EQ(exit_codes, std::vector<int>(expected.size(), 0));
  EXPECT_EQ(received, expected);
}

}  // namespace
}  // namespace tavlora::host
