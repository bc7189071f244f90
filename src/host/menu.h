// The application menu as plain values: the host draws it on every window
// it creates and reports clicks on the program's own items by their id.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "support/expected.h"

namespace tavlora::host {

namespace modifier {
inline constexpr std::uint8_t ctrl = 1, shift = 2, alt = 4, super = 8;
}

// "CmdOrCtrl+Shift+F": modifiers, then one key (a letter, a digit or F1-F24).
// "CmdOrCtrl" is Ctrl here.
struct Accelerator {
  std::uint8_t modifiers = 0;  // modifier:: bits
  std::string key;             // "F", "7", "F5"
  bool operator==(const Accelerator&) const = default;
};
Result<Accelerator> parse_accelerator(std::string_view text);

// A click, or the accelerator, sends a menu event with `id`.
struct MenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
  std::optional<Accelerator> accelerator;
};
Result<MenuItem> make_menu_item(std::string id, std::string text, bool enabled,
                                std::optional<std::string_view> accelerator);

struct Separator {};

struct AboutMetadata {
  std::string name;
  std::string version;
};

// Items that act by themselves and send no menu event. Cut, Copy, Paste and
// Select All act on the focused window's web view; Quit ends the event loop
// at once, without asking the window to close.
enum class PredefinedKind { cut, copy, paste, select_all, minimize, maximize, quit, about };
struct PredefinedItem {
  PredefinedKind kind;
  std::optional<std::string> text;  // nothing: the host's own text
  std::optional<AboutMetadata> about;
};
PredefinedItem predefined(PredefinedKind kind, std::optional<std::string> text = std::nullopt,
                          std::optional<AboutMetadata> about = std::nullopt);
// The host's own text of a predefined item.
std::string_view default_text(PredefinedKind kind);

using MenuEntry = std::variant<MenuItem, Separator, PredefinedItem>;

struct Submenu {
  std::string text;
  bool enabled = true;
  std::vector<MenuEntry> entries;

  void append(MenuEntry entry) { entries.push_back(std::move(entry)); }
};

struct Menu {
  std::vector<Submenu> submenus;
};

}  // namespace tavlora::host
