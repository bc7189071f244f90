/*
 * Builds GTK file choosers and message dialogs from the backend's FileDialog and MessageDialog
 * descriptions, and reports the user's answer through `done` instead of blocking. Each dialog is
 * created, set up by the helpers below, connected to its "response" signal and shown. The response
 * handler hands the result to `done` first and then destroys the widget, so a dialog lives until
 * its first response.
 */
#include "host/gtk/desktop_services.h"
#include "host/gtk/glib_callback.h"
#include "host/gtk/gobject_ptr.h"

namespace tavlora::host::gtk {
namespace {

// Every enum case is named so that the compiler can flag a new one. Open, and any value outside
// the enum, falls through to the open action.
GtkFileChooserAction action_of(FileDialog::Purpose purpose) {
  switch (purpose) {
    case FileDialog::Purpose::save: return GTK_FILE_CHOOSER_ACTION_SAVE;
    case FileDialog::Purpose::open_folder: return GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    case FileDialog::Purpose::open: break;
  }
  return GTK_FILE_CHOOSER_ACTION_OPEN;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& wanted : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, wanted.name.c_str());
    for (const auto& pattern : wanted.patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
}

// A directory becomes the current folder. For a file path only its parts are used. Saving
// "/home/u/report.txt" opens "/home/u" with the name "report.txt". A relative "report.txt" sets
// only the name. When opening, a file path sets the folder but selects nothing.
void start_in(GtkFileChooser* chooser, const std::string& default_path, bool saving) {
  if (default_path.empty()) return;
  if (g_file_test(default_path.c_str(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, default_path.c_str());
    return;
  }
  GCharPtr folder(g_path_get_dirname(default_path.c_str()));
  GCharPtr base(g_path_get_basename(default_path.c_str()));
  if (g_path_is_absolute(default_path.c_str())) gtk_file_chooser_set_current_folder(chooser, folder.get());
  if (saving) gtk_file_chooser_set_current_name(chooser, base.get());
}

// Each name in the list belongs to the caller. Wrapping it in GCharPtr frees it after the copy,
// which leaves only the list cells for g_slist_free.
std::vector<std::string> picked_paths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  for (GSList* item = files; item; item = item->next) {
    GCharPtr name(static_cast<char*>(item->data));
    paths.emplace_back(name.get());
  }
  g_slist_free(files);
  return paths;
}

GtkMessageType message_type(MessageDialog::Kind kind) {
  switch (kind) {
    case MessageDialog::Kind::warning: return GTK_MESSAGE_WARNING;
    case MessageDialog::Kind::error: return GTK_MESSAGE_ERROR;
    case MessageDialog::Kind::info: break;
  }
  return GTK_MESSAGE_INFO;
}

GtkButtonsType buttons_type(MessageDialog::Buttons buttons) {
  switch (buttons) {
    case MessageDialog::Buttons::ok_cancel: return GTK_BUTTONS_OK_CANCEL;
    case MessageDialog::Buttons::yes_no: return GTK_BUTTONS_YES_NO;
    case MessageDialog::Buttons::ok: break;
  }
  return GTK_BUTTONS_OK;
}

}  // namespace

void show_file_dialog(GtkWindow* parent, const FileDialog& dialog, Desktop::PathsChosen done) {
  const bool saving = dialog.purpose == FileDialog::Purpose::save;
  GtkWidget* widget = gtk_file_chooser_dialog_new(
      dialog.title.c_str(), parent, action_of(dialog.purpose), "_Cancel",
      GTK_RESPONSE_CANCEL, saving ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(widget);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(chooser, dialog.multiple);
  add_filters(chooser, dialog.filters);
  start_in(chooser, dialog.default_path, saving);
  gtk_window_set_modal(GTK_WINDOW(widget), TRUE);
  connect_signal<void(GtkDialog*, int)>(
      widget, "response", [done = std::move(done)](GtkDialog* shown, int response) {
        std::vector<std::string> paths;
        // Cancel, closing the window or any other response gives an empty list, which is how
        // `done` learns that nothing was chosen.
        if (response == GTK_RESPONSE_ACCEPT) paths = picked_paths(GTK_FILE_CHOOSER(shown));
        done(std::move(paths));
        gtk_widget_destroy(GTK_WIDGET(shown));
      });
  gtk_widget_show(widget);
}

void show_message_dialog(GtkWindow* parent, const MessageDialog& dialog, Desktop::Accepted done) {
  // The "%s" format keeps any percent sign in the message as plain text.
  GtkWidget* widget =
      gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, message_type(dialog.kind),
                             buttons_type(dialog.buttons), "%s", dialog.message.c_str());
  if (!dialog.title.empty()) gtk_window_set_title(GTK_WINDOW(widget), dialog.title.c_str());
  connect_signal<void(GtkDialog*, int)>(
      widget, "response", [done = std::move(done)](GtkDialog* shown, int response) {
        // Only OK or Yes counts as accepted; Cancel, No and closing the window all give false.
        done(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES);
        gtk_widget_destroy(GTK_WIDGET(shown));
      });
  gtk_widget_show(widget);
}

}  // namespace tavlora::host::gtk
