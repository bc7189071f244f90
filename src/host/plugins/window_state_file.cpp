/*
 * Finds, reads and writes the window-state file, which lives in a folder named by the identifier
 * under the configuration folder. A failed read gives no states; a failed save returns its error
 * text.
 */
#include "host/plugins/window_state_file.h"

#include <system_error>

#include "support/whole_file.h"

namespace tavlora::host {

std::filesystem::path window_state_path(const std::filesystem::path& config_home,
                                        std::string_view identifier) {
  return config_home / std::string(identifier) / std::string(window_state_file_name);
}

WindowStates load_window_states(const std::filesystem::path& file) {
  auto text = read_whole_file(file, max_window_state_file_bytes);
  // A file that cannot be read or parsed gives an empty map, so windows start from their defaults.
  if (!text) return {};
  auto states = parse_window_states(*text);
  return states ? std::move(*states) : WindowStates{};
}

Result<void> save_window_states(const std::filesystem::path& file, const WindowStates& states) {
  std::error_code error;
  // Creates every missing parent folder; a folder that already exists is not an error.
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return unexpected("cannot create " + file.parent_path().string() + ": " + error.message());
  if (auto replaced = replace_whole_file(file, window_states_text(states)); !replaced)
    return unexpected(std::move(replaced).error().text);
  return {};
}

}  // namespace tavlora::host
