// Names the calling thread as debuggers, `top -H` and /proc show it: the
// program's own threads are told apart from those of the libraries.
#pragma once

namespace tavlora::os {

// Linux takes at most 15 characters and sets no longer name.
void name_this_thread(const char* name);

}  // namespace tavlora::os
