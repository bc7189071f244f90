/*
 * Builds the native menu bar and sends its clicks to the page as JSON events. Custom items are
 * made with make_menu_item, and the first one that fails ends build_menu with its error through
 * TRY_ITEM; the remaining entries are predefined kinds. forward_menu_event serializes the clicked
 * item's id and emits it.
 */
#include "lib/menu.h"

#include "lib/version.h"
#include "support/json.h"

namespace tavlora {
namespace {

using host::PredefinedKind;
using host::predefined;

// The first item that cannot be made ends the build with its error.
#define TRY_ITEM(name, ...)                                        \
  auto name = host::make_menu_item(__VA_ARGS__);                   \
  if (!name) return unexpected(std::move(name).error())

}  // namespace

Result<host::Menu> build_menu(host::App&) {
  // Each custom item's id string, such as "file.new_student", is what forward_menu_event later
  // sends to the page.
  TRY_ITEM(new_student, "file.new_student", "New Student", true, "CmdOrCtrl+N");
  TRY_ITEM(new_staff, "file.new_staff", "New Staff", true, "CmdOrCtrl+Shift+F");
  TRY_ITEM(new_class, "file.new_class", "New Class", true, "CmdOrCtrl+Shift+C");
  // Sign Out has no keyboard shortcut.
  TRY_ITEM(sign_out, "file.sign_out", "Sign Out", true, std::nullopt);
  host::Submenu file{"File", true,
                     {*new_student, *new_staff, *new_class, host::Separator{}, *sign_out,
                      predefined(PredefinedKind::quit, "Quit Tavlora")}};

  host::Submenu edit{"Edit", true,
                     {predefined(PredefinedKind::cut), predefined(PredefinedKind::copy),
                      predefined(PredefinedKind::paste), predefined(PredefinedKind::select_all)}};

  // The View submenu starts empty, and each item is appended only after TRY_ITEM has made it.
  host::Submenu view{"View", true, {}};
  TRY_ITEM(reload, "view.reload", "Reload", true, "CmdOrCtrl+R");
  view.append(*reload);
  TRY_ITEM(toggle_sidebar, "view.toggle_sidebar", "Toggle Sidebar", true, "CmdOrCtrl+B");
  view.append(*toggle_sidebar);
  view.append(host::Separator{});
  TRY_ITEM(theme_light, "view.theme_light", "Theme: Light", true, std::nullopt);
  view.append(*theme_light);
  TRY_ITEM(theme_dark, "view.theme_dark", "Theme: Dark", true, std::nullopt);
  view.append(*theme_dark);
  TRY_ITEM(theme_system, "view.theme_system", "Theme: System", true, std::nullopt);
  view.append(*theme_system);

  host::Submenu window{"Window", true, {}};
  window.append(predefined(PredefinedKind::minimize));
  window.append(predefined(PredefinedKind::maximize));

  // The About entry shows the program's version text.
  const host::AboutMetadata about{"Tavlora", std::string(version_text)};
  TRY_ITEM(documentation, "help.documentation", "Documentation", true, std::nullopt);
  host::Submenu help{"Help", true,
                     {*documentation, predefined(PredefinedKind::about, "About Tavlora", about)}};

  // The submenus appear in the bar in this order.
  return host::Menu{{std::move(file), std::move(edit), std::move(view), std::move(window),
                     std::move(help)}};
}

#undef TRY_ITEM

void forward_menu_event(host::App& app, std::string_view item_id) {
  const MenuEventPayload payload{std::string(item_id)};
  std::string json;
  // append_json_string quotes and escapes the id, so any item id gives valid JSON.
  serialize_menu_event_payload(payload, json);
  app.emit(native_menu_event, std::move(json));
}

// The payload is appended to out, so a caller that passes a non-empty string keeps what it held.
void serialize_menu_event_payload(const MenuEventPayload& payload, std::string& out) {
  out += "{\"id\":";
  append_json_string(out, payload.id);
  out += '}';
}

}  // namespace tavlora
