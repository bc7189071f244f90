// The program's menu as values: the menu it builds and the payload its
// clicks carry.
#include <gtest/gtest.h>

#include "host/menu.h"
#include "lib/menu.h"
#include "lib/version.h"

namespace tavlora {
namespace {

namespace modifier = host::modifier;

// One line per entry: "id|text|accelerator", "-" for a separator, and the
// kind, text and about box of a predefined item.
std::vector<std::string> lines_of(const host::Submenu& submenu) {
  // Flattens a submenu to one comparable line per entry; Ctrl is always checked before Shift, so
  // accelerator text has one stable order.
  std::vector<std::string> lines;
  for (const auto& entry : submenu.entries) {
    if (const auto* item = std::get_if<host::MenuItem>(&entry)) {
      std::string accelerator = "none";
      if (item->accelerator) {
        accelerator.clear();
        if (item->accelerator->modifiers & modifier::ctrl) accelerator += "Ctrl+";
        if (item->accelerator->modifiers & modifier::shift) accelerator += "Shift+";
        accelerator += item->accelerator->key;
      }
      lines.push_back(item->id + "|" + item->text + "|" + accelerator +
                      (item->enabled ? "" : "|disabled"));
    } else if (std::holds_alternative<host::Separator>(entry)) {
      lines.push_back("-");
    } else {
      // An entry that is neither a MenuItem nor a Separator is read as a PredefinedItem.
      const auto& own = std::get<host::PredefinedItem>(entry);
      // A predefined item with no text of its own is written as "(host's text)", and an about box
      // adds its name and version.
      std::string line = "predefined " + std::string(host::default_text(own.kind)) + "|" +
                         own.text.value_or("(host's text)");
      if (own.about) line += "|" + own.about->name + " " + own.about->version;
      lines.push_back(line);
    }
  }
  return lines;
}

// Checks the five submenus in order, each enabled, with their exact entries. Edit and Window hold
// only predefined items that keep the host's text, and About carries the program name with
// version_text.
TEST(BuildMenu, HasTheFiveSubmenusWithTheirItemsInOrder) {
  host::App app(nullptr);
  auto menu = build_menu(app);
  ASSERT_TRUE(menu) << menu.error();
  using Lines = std::vector<std::string>;
  const std::vector<std::pair<std::string, Lines>> expected = {
      {"File",
       {"file.new_student|New Student|Ctrl+N", "file.new_staff|New Staff|Ctrl+Shift+F",
        "file.new_class|New Class|Ctrl+Shift+C", "-", "file.sign_out|Sign Out|none",
        "predefined Quit|Quit Tavlora"}},
      {"Edit",
       {"predefined Cut|(host's text)", "predefined Copy|(host's text)",
        "predefined Paste|(host's text)", "predefined Select All|(host's text)"}},
      {"View",
       {"view.reload|Reload|Ctrl+R", "view.toggle_sidebar|Toggle Sidebar|Ctrl+B", "-",
        "view.theme_light|Theme: Light|none", "view.theme_dark|Theme: Dark|none",
        "view.theme_system|Theme: System|none"}},
      {"Window", {"predefined Minimize|(host's text)", "predefined Maximize|(host's text)"}},
      {"Help",
       {"help.documentation|Documentation|none",
        "predefined About|About Tavlora|Tavlora " + std::string(version_text)}},
  };
  ASSERT_EQ(menu->submenus.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(menu->submenus[i].text, expected[i].first);
    EXPECT_TRUE(menu->submenus[i].enabled);
    EXPECT_EQ(lines_of(menu->submenus[i]), expected[i].second) << expected[i].first;
  }
}

// The payload is compact JSON with a single "id" key. An empty id still emits the key, and quotes
// and backslashes are escaped.
TEST(MenuEventPayload, IsTheCompactObjectWithTheId) {
  const std::pair<std::string, std::string> cases[] = {
      {"file.new_student", R"({"id":"file.new_student"})"},
      {"", R"({"id":""})"},
      {"a\"b\\c", R"({"id":"a\"b\\c"})"},
  };
  for (const auto& [id, json] : cases) {
    std::string out;
    serialize_menu_event_payload(MenuEventPayload{id}, out);
    EXPECT_EQ(out, json);
  }
}

}  // namespace
}  // namespace tavlora
