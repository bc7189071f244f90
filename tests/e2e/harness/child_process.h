// A program the harness starts: its own process group, output to files, and
// at the end the whole group is killed (the app's web processes with it).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/expected.h"

namespace tavlora::e2e {

struct ExitStatus {
  std::optional<int> code;  // set when the process exited by itself
  int signal = 0;           // set when a signal ended it
};

struct SpawnOptions {
  std::vector<std::string> argv;
  std::vector<std::string> env;  // the whole environment, "NAME=value"
  std::string stdout_file;       // empty: /dev/null
  std::string stderr_file;       // empty: /dev/null
  // A descriptor of ours that the child gets as descriptor 9, for programs
  // that report their address through one (Xvfb -displayfd, dbus-daemon).
  int report_fd = -1;
};

// The descriptor number a child sees its `report_fd` as.
inline constexpr int kChildReportFd = 9;

class ChildProcess {
 public:
  static Expected<ChildProcess, std::string> spawn(const SpawnOptions& options);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }
  // The status once the process has ended within `timeout`, else nothing.
  std::optional<ExitStatus> wait_for_exit(std::chrono::milliseconds timeout);
  // Ends the process group (SIGTERM, then SIGKILL) and reaps the process.
  // The status is the one it had if it had already ended by itself; a
  // second stop only returns it again.
  ExitStatus stop();

 private:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}

  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
};

// Reads one line that a child writes to the read end of a pipe, waiting at
// most `timeout`.
Expected<std::string, std::string> read_line(int fd, std::chrono::milliseconds timeout);

// Runs a tool to its end and returns what it printed on standard output.
Expected<std::string, std::string> run_tool(std::vector<std::string> argv,
                                            std::vector<std::string> env,
                                            const std::string& scratch_dir,
                                            std::chrono::milliseconds timeout);

std::string read_file(const std::string& path);

}  // namespace tavlora::e2e
