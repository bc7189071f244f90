/*
 * Converts between the window-state file's JSON text and the map from label to WindowState.
 * Parsing keeps each object entry and reads only members of the right JSON type. Writing puts out
 * all eight members for every label.
 */
#include "host/plugins/window_state.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace tavlora::host {
namespace {

// A missing member, or one of the wrong type, leaves the field unchanged. Booleans need a JSON
// boolean and numbers a JSON integer, so a width of 10.5 is ignored.
template <class T>
void read_member(const nlohmann::json& object, const char* key, T& into) {
  const auto found = object.find(key);
  if (found == object.end()) return;
  if constexpr (std::is_same_v<T, bool>) {
    if (found->is_boolean()) into = found->get<bool>();
  } else {
    if (!found->is_number_integer()) return;
    // The value is checked against T's range, so for an int field a value like 3000000000 is
    // skipped and the default stays.
    const auto value = found->get<std::int64_t>();
    // A number no window can have is left out rather than wrapped.
    if (value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max())
      into = static_cast<T>(value);
  }
}

}  // namespace

Result<WindowStates> parse_window_states(std::string_view text) {
  // Parsing with exceptions turned off yields a discarded value on a syntax error, which the next
  // line checks.
  const auto document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object())
    return unexpected(std::string("the window-state file is not a JSON object"));
  WindowStates states;
  for (const auto& [label, value] : document.items()) {
    if (!value.is_object()) continue;
    WindowState state;
    read_member(value, "x", state.x);
    read_member(value, "y", state.y);
    read_member(value, "width", state.width);
    read_member(value, "height", state.height);
    read_member(value, "maximized", state.maximized);
    read_member(value, "visible", state.visible);
    read_member(value, "decorated", state.decorated);
    read_member(value, "fullscreen", state.fullscreen);
    states.emplace(label, state);
  }
  return states;
}

std::string window_states_text(const WindowStates& states) {
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [label, state] : states) {
    document[label] = {{"x", state.x},
                       {"y", state.y},
                       {"width", state.width},
                       {"height", state.height},
                       {"maximized", state.maximized},
                       {"visible", state.visible},
                       {"decorated", state.decorated},
                       {"fullscreen", state.fullscreen}};
  }
  // The output is indented by two spaces and ends with a newline.
  return document.dump(2) + "\n";
}

}  // namespace tavlora::host
