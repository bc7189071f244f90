// What a case gives the app instead of the user's desktop: a private home
// with its XDG folders, an Xvfb display and a D-Bus session bus of its own,
// and a window manager where a case asks for one.
#pragma once

#include <string>
#include <vector>

#include "child_process.h"
#include "support/expected.h"

namespace tavlora::e2e {

inline constexpr int kScreenWidth = 1920;
inline constexpr int kScreenHeight = 1080;

// A temporary folder holding home, data, config, cache and runtime folders;
// removed with everything in it at the end.
class PrivateHome {
 public:
  PrivateHome();
  ~PrivateHome();
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;

  const std::string& root() const { return root_; }
  std::string path(const std::string& name) const { return root_ + "/" + name; }
  // HOME and the XDG_*_HOME / XDG_RUNTIME_DIR variables pointing inside.
  std::vector<std::string> environment() const;

 private:
  std::string root_;
};

class VirtualDisplay {
 public:
  static Expected<VirtualDisplay, std::string> start(const PrivateHome& home);
  // ":N"
  const std::string& name() const { return name_; }

 private:
  VirtualDisplay(ChildProcess server, std::string name)
      : server_(std::move(server)), name_(std::move(name)) {}
  ChildProcess server_;
  std::string name_;
};

class SessionBus {
 public:
  static Expected<SessionBus, std::string> start(const PrivateHome& home);
  const std::string& address() const { return address_; }

 private:
  SessionBus(ChildProcess daemon, std::string address)
      : daemon_(std::move(daemon)), address_(std::move(address)) {}
  ChildProcess daemon_;
  std::string address_;
};

// openbox on the display, for cases that need a window manager: one that
// maximizes, restores and places windows as desktops do.
class WindowManager {
 public:
  static Expected<WindowManager, std::string> start(const PrivateHome& home,
                                                    const VirtualDisplay& display);

 private:
  explicit WindowManager(ChildProcess process) : process_(std::move(process)) {}
  ChildProcess process_;
};

// Base environment shared by the app and the X tools of a case.
std::vector<std::string> session_environment(const PrivateHome& home,
                                             const VirtualDisplay& display,
                                             const SessionBus& bus);

}  // namespace tavlora::e2e
