/*
 * Gives the calling thread a name through pthread's non-portable setter.
 */
#include <pthread.h>

#include "os/thread_name.h"

namespace tavlora::os {

void name_this_thread(const char* name) { pthread_setname_np(pthread_self(), name); }

}  // namespace tavlora::os
