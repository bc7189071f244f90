// The paths the user picked in this run's file dialogs: the page may write
// a path the save dialog returned and read one either dialog returned.
// Shared by the dialog and file-system plugins through managed state.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <set>

namespace tavlora::host {

class App;

class ChosenPaths {
 public:
  void add_saved(const std::filesystem::path& path);
  void add_opened(const std::filesystem::path& path);
  bool may_write(const std::filesystem::path& path) const;
  bool may_read(const std::filesystem::path& path) const;

 private:
  mutable std::mutex lock_;
  std::set<std::filesystem::path> saved_;
  std::set<std::filesystem::path> opened_;
};

// The app's one list, made on first use. Main thread.
std::shared_ptr<ChosenPaths> chosen_paths(App& app);

}  // namespace tavlora::host
