// Meeting the other processes of the same identifier through the desktop
// session: the first to claim the identifier runs, a later one hands it its
// command line. Made by the desktop (Desktop::make_instance_claim). Main
// thread.
#pragma once

#include <functional>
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

  virtual ~InstanceClaim() = default;
  // `second_start` runs on the main thread for each later start, as long as
  // this claim lives.
  virtual Outcome claim(std::string_view identifier, SecondStart second_start) = 0;
  // After another_runs: sends `args` and the working folder to the running
  // instance and waits until it has them.
  virtual void hand_over(std::vector<std::string> args) = 0;
};

}  // namespace tavlora::host
