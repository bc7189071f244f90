/*
 * Parses accelerator text such as "CmdOrCtrl+Shift+F" into modifier bits and one key, and builds
 * menu items from plain values. parse_accelerator splits on '+'. Every part but the last must be a
 * modifier name, matched ignoring ASCII case, and the last part must be a key. make_menu_item
 * fails the whole item when its accelerator does not parse.
 */
#include "host/menu.h"

#include <array>
#include <utility>

#include "support/ascii_case.h"

namespace tavlora::host {
namespace {

// Aliases share one bit, so "Ctrl+Control+A" sets ctrl only once.
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 9> modifier_names{{
    {"cmdorctrl", modifier::ctrl},
    {"commandorcontrol", modifier::ctrl},
    {"ctrl", modifier::ctrl},
    {"control", modifier::ctrl},
    {"shift", modifier::shift},
    {"alt", modifier::alt},
    {"option", modifier::alt},
    {"super", modifier::super},
    {"meta", modifier::super},
}};

std::optional<std::uint8_t> modifier_named(std::string_view name) {
  for (const auto& [known, bit] : modifier_names)
    if (equals_ignoring_ascii_case(name, known)) return bit;
  return std::nullopt;
}

// Accepts F1 to F24 in either case: "f12" passes, while "F", "F0", "F05" and "F25" fail; the
// key[1] check is what rejects "F05".
bool is_function_key(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || (key[0] != 'F' && key[0] != 'f')) return false;
  int number = 0;
  for (char c : key.substr(1)) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= 24 && key[1] != '0';
}

std::optional<std::string> key_named(std::string_view key) {
  // A single letter is upper-cased ("a" gives "A"), and any single character other than a letter
  // or digit, such as "-", is rejected. A function key gets a capital F: "f5" gives "F5".
  if (key.size() == 1) {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return std::string(key);
    return std::nullopt;
  }
  if (is_function_key(key)) return "F" + std::string(key.substr(1));
  return std::nullopt;
}

}  // namespace

Result<Accelerator> parse_accelerator(std::string_view text) {
  const auto invalid = [&](std::string_view why) {
    return unexpected("invalid accelerator \"" + std::string(text) + "\": " + std::string(why));
  };
  Accelerator accelerator;
  std::string_view rest = text;
  // "Ctrl+Shift+f" sets ctrl, then shift, then takes "F" as the key, giving modifiers 3. An empty
  // input, "Ctrl++A" and a trailing "Ctrl+" all stop on an empty part, and "Ctrl" alone fails as
  // an unknown key.
  for (;;) {
    const auto plus = rest.find('+');
    const std::string_view token = rest.substr(0, plus);
    if (token.empty()) return invalid("empty part");
    if (plus == std::string_view::npos) {
      auto key = key_named(token);
      if (!key) return invalid("unknown key");
      accelerator.key = std::move(*key);
      return accelerator;
    }
    const auto bit = modifier_named(token);
    if (!bit) return invalid("unknown modifier");
    accelerator.modifiers |= *bit;
    rest.remove_prefix(plus + 1);
  }
}

Result<MenuItem> make_menu_item(std::string id, std::string text, bool enabled,
                                std::optional<std::string_view> accelerator) {
  MenuItem item{std::move(id), std::move(text), enabled, std::nullopt};
  if (accelerator) {
    auto parsed = parse_accelerator(*accelerator);
    if (!parsed) return unexpected(std::move(parsed).error());
    item.accelerator = std::move(*parsed);
  }
  return item;
}

PredefinedItem predefined(PredefinedKind kind, std::optional<std::string> text,
                          std::optional<AboutMetadata> about) {
  return {kind, std::move(text), std::move(about)};
}

std::string_view default_text(PredefinedKind kind) {
  switch (kind) {
    case PredefinedKind::cut: return "Cut";
    case PredefinedKind::copy: return "Copy";
    case PredefinedKind::paste: return "Paste";
    case PredefinedKind::select_all: return "Select All";
    case PredefinedKind::minimize: return "Minimize";
    case PredefinedKind::maximize: return "Maximize";
    case PredefinedKind::quit: return "Quit";
    case PredefinedKind::about: return "About";
  }
  // Reached only for a value outside the listed kinds.
  return "";
}

}  // namespace tavlora::host
