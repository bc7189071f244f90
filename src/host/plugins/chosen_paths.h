// The paths the user picked in this run's file dialogs, and what the page
// may reach through them: a picked file, and a picked folder with
// everything below it, may be read; only a path the save dialog returned
// may be written. Paths are kept and compared as the system will open them
// (links resolved), so neither a link nor ".." leads out of a pick. Shared
// by the dialog and file-system plugins through managed state; any thread.
#pragma once

#include <filesystem>
#include <mutex>
#include <set>

namespace tavlora::host {

enum class PathUse {
  read,         // look at it or read it
  make_folder,  // create a folder
  write,        // replace the file's content
};

class ChosenPaths {
 public:
  // What a dialog returned; a path that cannot be resolved is not kept.
  void add_saved(const std::filesystem::path& path);
  void add_opened(const std::filesystem::path& path);
  void add_opened_folder(const std::filesystem::path& path);

  // `resolved` is a path as resolve_links gives it.
  bool allows(const std::filesystem::path& resolved, PathUse use) const;

 private:
  mutable std::mutex lock_;
  std::set<std::filesystem::path> saved_;
  std::set<std::filesystem::path> opened_;
  std::set<std::filesystem::path> folders_;
};

}  // namespace tavlora::host
