// What the program learns of the desktop through the toolkit; what depends
// on the operating system alone is in os/.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavlora::host {

// The program's name and window class, by which Linux desktops group its
// windows and find its desktop entry. Call before the toolkit starts.
void set_process_identity(std::string_view identifier);

// The user's languages as POSIX locale names ("de_DE.UTF-8", "de"), the
// most preferred first.
std::vector<std::string> preferred_language_names();

// The release of the operating system: of the distribution ("12"), else of
// the kernel.
std::string os_release();

}  // namespace tavlora::host
