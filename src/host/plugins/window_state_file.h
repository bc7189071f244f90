// Where the window states are kept between runs, and reading and writing
// that file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "host/plugins/window_state.h"
#include "support/expected.h"

namespace tavlora::host {

inline constexpr std::string_view window_state_file_name = ".window-state.json";
// Far beyond what the states of a few windows take; anything larger is not
// ours and gives a first start.
inline constexpr std::size_t max_window_state_file_bytes = 1 << 20;

// The file in the app's folder under the user's configuration folder.
std::filesystem::path window_state_path(const std::filesystem::path& config_home,
                                        std::string_view identifier);

// No file, or one that cannot be read (not a regular file, too large),
// gives no states: the windows then start as on a first run.
WindowStates load_window_states(const std::filesystem::path& file);
// Creates the folder when it is missing.
Result<void> save_window_states(const std::filesystem::path& file, const WindowStates& states);

}  // namespace tavlora::host
