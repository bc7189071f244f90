// Where work runs. The host's asynchronous runtime is a fixed pool of workers.
#pragma once

#include <functional>

namespace tavlora {

class Executor {
 public:
  virtual ~Executor() = default;
  virtual void post(std::function<void()> work) = 0;
};

}  // namespace tavlora
