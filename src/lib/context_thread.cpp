/*
 * Runs create_app_context on a thread of its own with an 8 MiB stack and joins it before
 * returning. Any exception stays on that thread, and an empty optional in Work is how failure
 * reaches the caller.
 */
#include "lib/context_thread.h"

#include <pthread.h>

#include <cstring>
#include <optional>

#include "lib/app_context.h"

namespace tavlora {
namespace {

// 8 * 1024 * 1024 is 8,388,608 bytes, the 8 MiB named in the error text.
constexpr std::size_t stack_size = 8 * 1024 * 1024;

struct Work {
  host::EmbeddedAssets assets;
  std::optional<host::Context> context;
};

void* build_context(void* data) {
  // Work lives on the caller's stack, which stays valid because the caller joins the thread before
  // it returns.
  auto& work = *static_cast<Work*>(data);
  pthread_setname_np(pthread_self(), "app-context");
  // An exception leaving a thread's start function would end the process, so every exception is
  // caught here.
  try {
    work.context.emplace(create_app_context(std::move(work.assets)));
  } catch (...) {
    // Leaves no Context: the caller reports the failure.
  }
  return nullptr;
}

}  // namespace

Result<host::Context> create_context_on_own_thread(host::EmbeddedAssets assets) {
  Work work{std::move(assets), std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int status = pthread_attr_setstacksize(&attributes, stack_size);
  pthread_t thread{};
  // The thread is created only if the stack size was accepted; status then carries either error
  // code for strerror.
  if (status == 0) status = pthread_create(&thread, &attributes, build_context, &work);
  // The attributes are destroyed whether or not creation succeeded.
  pthread_attr_destroy(&attributes);
  if (status != 0) {
    return unexpected(std::string("unable to create thread with 8MiB stack: ") +
                      std::strerror(status));
  }
  pthread_join(thread, nullptr);
  if (!work.context) {
    return unexpected(std::string("the generated Context failed during its creation"));
  }
  return std::move(*work.context);
}

}  // namespace tavlora
