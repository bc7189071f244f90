// A desktop notification. Shown by the desktop's notification service; a
// desktop without one shows nothing, and that is no one's failure.
#pragma once

#include <string>

namespace tavlora::host {

struct Notification {
  std::string app_name;
  std::string title;
  std::string body;
  std::string icon;  // a file or an icon name; empty for none
};

}  // namespace tavlora::host
