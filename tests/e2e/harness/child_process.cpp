/*
 * Starts programs with posix_spawnp in a new process group of their own, with standard input from
 * /dev/null, standard output and error truncated into files, and an optional descriptor mapped to
 * number 9. A ChildProcess owns its pid: a move hands it over and leaves -1 in the source, and the
 * destructor or a move-assignment over a running one calls stop, which signals the whole group and
 * reaps the leader. wait_for_exit polls waitpid and keeps the status, so later calls and stop
 * return the same one. run_tool and read_line build on these to run a helper to its end or read a
 * child's one-line report.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace tavlora::e2e {
namespace {

using namespace std::chrono_literals;

// The pointers point into `texts`, so that vector must outlive them and must not grow; the final
// null ends the array as exec requires.
std::vector<char*> c_strings(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

ExitStatus decode(int raw) {
  ExitStatus status;
  if (WIFEXITED(raw)) status.code = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) status.signal = WTERMSIG(raw);
  return status;
}

}  // namespace

Expected<ChildProcess, std::string> ChildProcess::spawn(const SpawnOptions& options) {
  // Copied because c_strings needs writable strings whose data stays put until the spawn.
  std::vector<std::string> argv = options.argv;
  std::vector<std::string> env = options.env;
  auto argv_pointers = c_strings(argv);
  auto env_pointers = c_strings(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const auto out = options.stdout_file.empty() ? std::string("/dev/null") : options.stdout_file;
  const auto err = options.stderr_file.empty() ? std::string("/dev/null") : options.stderr_file;
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (options.report_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, options.report_fd, kChildReportFd);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Group 0 makes the child the leader of a new group whose id is its pid, which is what
  // kill(-pid_) in stop aims at.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);

  pid_t pid = -1;
  const int result = posix_spawnp(&pid, argv_pointers[0], &actions, &attributes,
                                  argv_pointers.data(), env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp returns the error number instead of setting errno, hence strerror(result).
  if (result != 0) {
    return unexpected("cannot start " + options.argv[0] + ": " + std::strerror(result));
  }
  return ChildProcess(pid);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), status_(other.status_) {
  other.pid_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    if (pid_ > 0) stop();
    pid_ = other.pid_;
    status_ = other.status_;
    other.pid_ = -1;
  }
  return *this;
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) stop();
}

std::optional<ExitStatus> ChildProcess::wait_for_exit(std::chrono::milliseconds timeout) {
  if (status_) return status_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int raw = 0;
    // WNOHANG makes this a poll: 0 means still running, and a failure other than EINTR gives
    // nothing.
    const pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
      status_ = decode(raw);
      return status_;
    }
    if (done < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(10ms);
  }
}

ExitStatus ChildProcess::stop() {
  // Stopped before: -pid_ would now name process 1.
  if (pid_ <= 0) return status_.value_or(ExitStatus{});
  // The group outlives its leader when the leader has left helpers behind.
  kill(-pid_, SIGTERM);
  // Two seconds for the group to end after SIGTERM; then SIGKILL and a blocking wait that retries
  // on EINTR.
  if (!wait_for_exit(2s)) {
    kill(-pid_, SIGKILL);
    int raw = 0;
    while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    status_ = decode(raw);
  }
  // Sent even after the leader has ended, so helpers it left in the group are ended too.
  kill(-pid_, SIGKILL);
  // With -1 here, the destructor and a second stop do nothing more.
  pid_ = -1;
  return *status_;
}

Expected<std::string, std::string> read_line(int fd, std::chrono::milliseconds timeout) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return unexpected(std::string("timed out"));
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // A poll timeout loops back to the deadline check, which then gives "timed out".
    if (ready <= 0) continue;
    char c = 0;
    // One byte at a time, so nothing after the newline is taken out of the pipe.
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // End of file returns what was read so far inside the error.
    if (n <= 0) return unexpected("closed before a line: \"" + line + "\"");
    if (c == '\n') return line;
    line += c;
  }
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Expected<std::string, std::string> run_tool(std::vector<std::string> argv,
                                            std::vector<std::string> env,
                                            const std::string& scratch_dir,
                                            std::chrono::milliseconds timeout) {
  // Each call truncates these same two files, so calls sharing a scratch_dir must not overlap.
  const std::string out = scratch_dir + "/tool.out";
  const std::string err = scratch_dir + "/tool.err";
  auto child = ChildProcess::spawn({argv, std::move(env), out, err});
  if (!child) return unexpected(child.error());
  const auto status = child->wait_for_exit(timeout);
  if (!status) {
    child->stop();
    return unexpected(argv[0] + " did not finish");
  }
  // A tool ended by a signal has no code, which also counts as failed here.
  if (status->code != 0) {
    return unexpected(argv[0] + " failed: " + read_file(err));
  }
  return read_file(out);
}

}  // namespace tavlora::e2e
