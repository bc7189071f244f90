// Where work runs. The host's asynchronous runtime is a fixed pool of workers.
#pragma once

#include <functional>
#include <utility>

namespace tavlora {

class Executor {
 public:
  virtual ~Executor() = default;
  virtual void post(std::function<void()> work) = 0;
  // For work that may wait, such as letting go of what finished work held:
  // runs like posted work, but need not wake a worker for it.
  virtual void defer(std::function<void()> work) { post(std::move(work)); }
};

}  // namespace tavlora
