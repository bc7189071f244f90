// The application's native menu and the forwarding of its clicks to the page
// as the event "native-menu".
#pragma once

#include <string>
#include <string_view>

#include "host/app.h"
#include "host/menu.h"
#include "support/expected.h"

namespace tavlora {

inline constexpr std::string_view native_menu_event = "native-menu";

struct MenuEventPayload {
  std::string id;
};

// File, Edit, View, Window, Help; made once while the application is built.
Result<host::Menu> build_menu(host::App& app);

// Emits the item's id to every web view; a failure to emit is dropped.
void forward_menu_event(host::App& app, std::string_view item_id);

// {"id":"file.new_student"}: compact, the one member.
void serialize_menu_event_payload(const MenuEventPayload& payload, std::string& out);

}  // namespace tavlora
