// Meeting the other processes of the same identifier through the desktop
// session: the first to claim the identifier runs, a later one hands it its
// command line. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavlora::host {

class InstanceClaim {
 public:
  enum class Outcome {
    first,         // this process runs; later starts are reported to it
    another_runs,  // hand over, then end
    alone,         // no session to meet in, or no usable identifier: this process runs
  };
  using SecondStart = std::function<void(std::vector<std::string> args, std::string cwd)>;

  // Starts reaching the session at once, off the main thread, so that the
  // claim later has little left to do.
  InstanceClaim();
  ~InstanceClaim();
  InstanceClaim(const InstanceClaim&) = delete;
  InstanceClaim& operator=(const InstanceClaim&) = delete;

  // `second_start` runs on the main thread for each later start, as long as
  // this claim lives.
  Outcome claim(std::string_view identifier, SecondStart second_start);
  // After another_runs: sends `args` and the working folder to the running
  // instance and waits until it has them.
  void hand_over(std::vector<std::string> args);

 private:
  struct Session;
  std::unique_ptr<Session> session_;
};

}  // namespace tavlora::host
