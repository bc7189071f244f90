#include "host/plugins/window_state_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "host/plugins/replace_file.h"

namespace tavlora::host {

std::filesystem::path window_state_path(const std::filesystem::path& config_home,
                                        std::string_view identifier) {
  return config_home / std::string(identifier) / std::string(window_state_file_name);
}

WindowStates load_window_states(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto states = parse_window_states(text);
  return states ? std::move(*states) : WindowStates{};
}

Result<void> save_window_states(const std::filesystem::path& file, const WindowStates& states) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return unexpected("cannot create " + file.parent_path().string() + ": " + error.message());
  const std::string text = window_states_text(states);
  return replace_file(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace tavlora::host
