// What the desktop's modal dialogs show: choosing files or a folder, and a
// message box that may ask a question (Desktop shows them).
#pragma once

#include <string>
#include <vector>

namespace tavlora::host {

struct FileFilter {
  std::string name;
  std::vector<std::string> patterns;  // "*.csv", "*"
};

struct FileDialog {
  enum class Purpose { open, open_folder, save };
  Purpose purpose = Purpose::open;
  bool multiple = false;
  std::string title;
  std::vector<FileFilter> filters;
  // A folder to start in, or a file: its folder, and when saving its name.
  std::string default_path;
};

struct MessageDialog {
  enum class Kind { info, warning, error };
  enum class Buttons { ok, ok_cancel, yes_no };
  Kind kind = Kind::info;
  Buttons buttons = Buttons::ok;
  std::string title;  // empty: the desktop's own
  std::string message;
};

}  // namespace tavlora::host
