// Accelerator texts as the menu's items carry them.
#include <gtest/gtest.h>

#include "host/menu.h"

namespace tavlora::host {
namespace {

// Each text must parse to its case. "CmdOrCtrl" and "commandorcontrol" both give ctrl, so matching
// ignores case. The key comes back upper-cased ("c" gives "C"). Modifiers combine by bitwise or,
// and a bare "b" gives modifier set 0.
TEST(Accelerator, ReadsModifiersAndOneKey) {
  const struct {
    const char* text;
    Accelerator expected;
  } cases[] = {
      {"CmdOrCtrl+N", {modifier::ctrl, "N"}},
      {"CmdOrCtrl+Shift+F", {modifier::ctrl | modifier::shift, "F"}},
      {"commandorcontrol+shift+c", {modifier::ctrl | modifier::shift, "C"}},
      {"Alt+F4", {modifier::alt, "F4"}},
      {"Super+F24", {modifier::super, "F24"}},
      {"Ctrl+7", {modifier::ctrl, "7"}},
      {"b", {0, "B"}},
  };
  for (const auto& c : cases) {
    auto parsed = parse_accelerator(c.text);
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
    EXPECT_EQ(*parsed, c.expected) << c.text;
  }
}

// The texts refused here are: empty parts, a modifier with no key, an unknown modifier, a
// multi-letter key, F0, F25, F05, and a non-ASCII key. Each error must begin with "invalid
// accelerator" and the quoted text.
TEST(Accelerator, RefusesWhatItCannotRead) {
  for (const char* text : {"", "+", "CmdOrCtrl+", "+N", "CmdOrCtrl++N", "Hyper+N", "CmdOrCtrl+NN",
                           "F0", "F25", "F05", "Ctrl+Shift", "Ctrl+é"}) {
    auto parsed = parse_accelerator(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error().rfind("invalid accelerator \"" + std::string(text) + "\": ", 0), 0u)
        << parsed.error();
  }
  // make_menu_item passes the accelerator's error through as its own error.
  auto item = make_menu_item("x", "X", true, "CmdOrCtrl+Nope");
  ASSERT_FALSE(item);
  EXPECT_EQ(item.error(), "invalid accelerator \"CmdOrCtrl+Nope\": unknown key");
}

}  // namespace
}  // namespace tavlora::host
