// What the program needs of the operating system beyond windows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavlora::host {

// The identity the desktop groups the program's windows by (the Windows
// AppUserModelID; the program name and window class elsewhere). Call first.
void set_process_identity(std::string_view identifier);

// The user's languages as POSIX locale names ("de_DE.UTF-8", "de"), the
// most preferred first.
std::vector<std::string> preferred_language_names();

// The release of the operating system: of the distribution ("12"), else of
// the kernel.
std::string os_release();

}  // namespace tavlora::host
