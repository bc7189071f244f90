/*
 * Names the calling thread on Linux; elsewhere the name is ignored.
 */
#include "support/thread_name.h"

#if defined(__linux__)
#include <pthread.h>
#endif

namespace tavlora {

void name_this_thread(const char* name) {
#if defined(__linux__)
  pthread_setname_np(pthread_self(), name);
#else
  (void)name;
#endif
}

}  // namespace tavlora
