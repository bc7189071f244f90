// The desktop's services on GTK and GIO, as the backend offers them
// (Desktop). Main thread.
#pragma once

#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "host/desktop/desktop.h"

namespace tavlora::host::gtk {

void show_file_dialog(GtkWindow* parent, const FileDialog& dialog, Desktop::PathsChosen done);
void show_message_dialog(GtkWindow* parent, const MessageDialog& dialog, Desktop::Accepted done);
// Sent to the notification service on the session bus.
void show_notification(Notification notification);
void open_uri(const std::string& target, Desktop::Opened done);
std::vector<ScreenRect> monitor_areas();

}  // namespace tavlora::host::gtk
