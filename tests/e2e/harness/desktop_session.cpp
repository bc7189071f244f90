#include "desktop_session.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace tavlora::e2e {
namespace {

using namespace std::chrono_literals;

const char* const kFolders[] = {"home", "data", "config", "cache", "runtime"};

// Starts a program that prints its address on descriptor 9 and reads it.
Expected<std::pair<ChildProcess, std::string>, std::string> start_reporting(
    std::vector<std::string> argv, const PrivateHome& home, const std::string& log_name) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return unexpected(std::string("pipe failed"));
  // Keep the write end off descriptor 9 so that the child's dup2 clears its
  // close-on-exec mark.
  const int write_end = fcntl(ends[1], F_DUPFD_CLOEXEC, kChildReportFd + 1);
  close(ends[1]);
  auto env = home.environment();
  env.push_back("PATH=/usr/local/bin:/usr/bin:/bin");
  const auto log = home.path(log_name);
  auto child = ChildProcess::spawn({argv, env, log, log, write_end});
  close(write_end);
  if (!child) {
    close(ends[0]);
    return unexpected(child.error());
  }
  auto line = read_line(ends[0], 20s);
  close(ends[0]);
  if (!line) {
    return unexpected(argv[0] + " reported no address (" + line.error() + "): " +
                      read_file(log));
  }
  return std::pair{std::move(*child), std::move(*line)};
}

}  // namespace

PrivateHome::PrivateHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavlora-e2e-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  for (const char* folder : kFolders) {
    std::filesystem::create_directory(path(folder));
  }
  std::filesystem::permissions(path("runtime"), std::filesystem::perms::owner_all);
}

PrivateHome::~PrivateHome() {
  std::error_code ignored;
  // A case may have made folders read-only; give them back first.
  for (auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(root_, ignored);
}

std::vector<std::string> PrivateHome::environment() const {
  return {"HOME=" + path("home"), "XDG_DATA_HOME=" + path("data"),
          "XDG_CONFIG_HOME=" + path("config"), "XDG_CACHE_HOME=" + path("cache"),
          "XDG_RUNTIME_DIR=" + path("runtime")};
}

Expected<VirtualDisplay, std::string> VirtualDisplay::start(const PrivateHome& home) {
  // -displayfd lets Xvfb pick a free display number itself. Servers starting
  // side by side now and then fail to compile their keymap; a fresh start of
  // such a server comes up.
  auto start = [&] {
    return start_reporting(
        {"Xvfb", "-displayfd", std::to_string(kChildReportFd), "-screen", "0",
         std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24",
         "-nolisten", "tcp", "-br", "-noreset"},
        home, "xvfb.log");
  };
  auto started = start();
  for (int attempt = 1; !started && attempt < 5; ++attempt) started = start();
  if (!started) return unexpected(started.error());
  return VirtualDisplay(std::move(started->first), ":" + started->second);
}

Expected<SessionBus, std::string> SessionBus::start(const PrivateHome& home) {
  auto started = start_reporting({"dbus-daemon", "--session", "--nofork", "--nosyslog",
                                  "--print-address=" + std::to_string(kChildReportFd)},
                                 home, "dbus.log");
  if (!started) return unexpected(started.error());
  return SessionBus(std::move(started->first), std::move(started->second));
}

Expected<WindowManager, std::string> WindowManager::start(const PrivateHome& home,
                                                          const VirtualDisplay& display) {
  auto env = home.environment();
  env.insert(env.end(), {"PATH=/usr/local/bin:/usr/bin:/bin", "DISPLAY=" + display.name()});
  const auto log = home.path("openbox.log");
  auto process = ChildProcess::spawn({{"openbox", "--sm-disable"}, env, log, log});
  if (!process) return unexpected(process.error());
  // It manages the screen once it has named itself on the root window.
  for (auto deadline = std::chrono::steady_clock::now() + 20s;;) {
    auto named = run_tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, env, home.root(), 10s);
    if (named && named->find("window id #") != std::string::npos) break;
    if (std::chrono::steady_clock::now() > deadline)
      return unexpected("openbox did not start: " + read_file(log));
    std::this_thread::sleep_for(100ms);
  }
  return WindowManager(std::move(*process));
}

std::vector<std::string> session_environment(const PrivateHome& home,
                                             const VirtualDisplay& display,
                                             const SessionBus& bus) {
  auto env = home.environment();
  env.insert(env.end(), {
                            "PATH=/usr/local/bin:/usr/bin:/bin",
                            "LANG=C.UTF-8",
                            "DISPLAY=" + display.name(),
                            "GDK_BACKEND=x11",
                            "DBUS_SESSION_BUS_ADDRESS=" + bus.address(),
                            "NO_AT_BRIDGE=1",
                            // Xvfb has no GPU: software GL, no compositing, no
                            // DMA-BUF buffers.
                            "LIBGL_ALWAYS_SOFTWARE=1",
                            "WEBKIT_DISABLE_COMPOSITING_MODE=1",
                            "WEBKIT_DISABLE_DMABUF_RENDERER=1",
                        });
  // A run under the sanitizers sets them for the programs it starts too.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  return env;
}

}  // namespace tavlora::e2e
