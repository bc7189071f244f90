// The desktop's modal dialogs: choosing files or a folder, and a message
// box that may ask a question. Each shows and returns at once; its answer
// comes when the user closes it. Main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/window.h"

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

// Modal to `parent` while it is open. `done` gets the paths the user
// picked; none when they cancelled.
void show_file_dialog(const std::optional<Window>& parent, const FileDialog& dialog,
                      std::function<void(std::vector<std::string> paths)> done);

struct MessageDialog {
  enum class Kind { info, warning, error };
  enum class Buttons { ok, ok_cancel, yes_no };
  Kind kind = Kind::info;
  Buttons buttons = Buttons::ok;
  std::string title;  // empty: the desktop's own
  std::string message;
};

// `done` gets true when the user chose OK or Yes, false otherwise.
void show_message_dialog(const std::optional<Window>& parent, const MessageDialog& dialog,
                         std::function<void(bool accepted)> done);

}  // namespace tavlora::host
