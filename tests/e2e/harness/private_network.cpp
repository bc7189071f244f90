/*
 * Moves the calling process into a new network namespace. When a plain unshare is refused with
 * EPERM, it falls back to a user namespace that maps the caller to root. It then sets IFF_UP on
 * the loopback interface through a datagram socket's ioctls. Failures come back as text naming the
 * call and errno's message.
 */
#include "private_network.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace tavlora::e2e {
namespace {

std::string system_error(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Without CAP_SYS_ADMIN a user namespace grants it inside; we map ourselves
// to root there so that loopback can be configured.
std::string enter_user_namespace() {
  // Read before unshare: inside the new user namespace these ids show as unmapped until the maps
  // below are written.
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
    return system_error("unshare(CLONE_NEWUSER | CLONE_NEWNET)");
  }
  // An unprivileged process may write gid_map only after setgroups is denied.
  std::ofstream("/proc/self/setgroups") << "deny";
  // Maps root inside onto the caller's own id outside, a range of one id.
  std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
  std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  return {};
}

std::string bring_loopback_up() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return system_error("socket");
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  std::string error;
  // Reads the current flags first so that setting IFF_UP leaves the others as they are.
  if (ioctl(fd, SIOCGIFFLAGS, &request) != 0) {
    error = system_error("SIOCGIFFLAGS lo");
  } else {
    request.ifr_flags |= IFF_UP;
    if (ioctl(fd, SIOCSIFFLAGS, &request) != 0) error = system_error("SIOCSIFFLAGS lo");
  }
  close(fd);
  return error;
}

}  // namespace

std::string enter_private_network() {
  if (unshare(CLONE_NEWNET) != 0) {
    if (errno != EPERM) return system_error("unshare(CLONE_NEWNET)");
    if (auto error = enter_user_namespace(); !error.empty()) return error;
  }
  return bring_loopback_up();
}

}  // namespace tavlora::e2e
