/*
 * Drives the app's window through X tools run as children in the case's environment, each with a
 * 20-second limit; a failing tool becomes an exception. wait_for_one_window polls the window list
 * every 100 ms for up to 15 seconds. focus either goes straight to a named window or, for an empty
 * name, reads the root window's id from xwininfo's output and focuses that.
 */
#include "app_window.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "child_process.h"

namespace tavlora::e2e {
namespace {

using namespace std::chrono_literals;

void run(const XTools& x, std::vector<std::string> argv) {
  auto done = run_tool(std::move(argv), x.env, x.scratch_dir, 20s);
  if (!done) throw std::runtime_error(done.error());
}

}  // namespace

std::string wait_for_one_window(const XTools& x, int pid) {
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  for (;;) {
    auto windows = x.windows_of(pid);
    if (!windows) throw std::runtime_error(windows.error());
    if (windows->size() == 1) return windows->front();
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("expected one shown window, found " +
                               std::to_string(windows->size()));
    }
    std::this_thread::sleep_for(100ms);
  }
}

void type_keys(const XTools& x, const std::vector<std::string>& keys) {
  // The 60 ms between keys gives the window time to handle each one.
  std::vector<std::string> argv = {"xdotool", "key", "--delay", "60"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  run(x, std::move(argv));
}

void focus(const XTools& x, const std::string& window) {
  if (!window.empty()) return run(x, {"xdotool", "windowfocus", "--sync", window});
  // With the pointer over a window, X would count the root's focus as its.
  run(x, {"xdotool", "mousemove", "0", "0"});
  auto root = run_tool({"xwininfo", "-root"}, x.env, x.scratch_dir, 20s);
  if (!root) throw std::runtime_error(root.error());
  const auto id = root->find("Window id: ");
  if (id == std::string::npos) throw std::runtime_error("no root window in: " + *root);
  // 11 is the length of "Window id: ", so the id runs from there to the next blank: "Window id:
  // 0x1e3 (the root window)" gives "0x1e3".
  const auto start = id + 11;
  run(x, {"xdotool", "windowfocus", "--sync", root->substr(start, root->find(' ', start) - start)});
}

}  // namespace tavlora::e2e
