#include "host/plugins/dialog_plugin.h"

#include <gtk/gtk.h>

#include "host/app.h"
#include "host/command_args.h"
#include "host/gtk/window_impl.h"
#include "host/plugins/chosen_paths.h"

namespace tavlora::host {
namespace {

using nlohmann::json;

bool flag_member(const json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

// The dialog's options: the argument `options` when it is an object, else
// the arguments themselves.
json options_of(const Invoke& call) {
  const auto* args = std::get_if<json>(&call.payload);
  if (!args || !args->is_object()) return json::object();
  const auto options = args->find("options");
  if (options != args->end() && options->is_object()) return *options;
  return *args;
}

GtkWindow* parent_of(App& app, const Invoke& call) {
  auto window = app.window(call.window_label);
  if (!window || !window->exists()) return nullptr;
  return detail::WindowAccess::impl(*window)->window.get();
}

void add_filters(GtkFileChooser* chooser, const json& options) {
  const auto filters = options.find("filters");
  if (filters == options.end() || !filters->is_array()) return;
  for (const auto& entry : *filters) {
    if (!entry.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text_member(entry, "name").c_str());
    if (const auto extensions = entry.find("extensions");
        extensions != entry.end() && extensions->is_array()) {
      for (const auto& extension : *extensions) {
        if (!extension.is_string()) continue;
        const std::string pattern = "*." + extension.get<std::string>();
        gtk_file_filter_add_pattern(filter, extension == "*" ? "*" : pattern.c_str());
      }
    }
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
}

void start_in(GtkFileChooser* chooser, const std::string& default_path, bool saving) {
  if (default_path.empty()) return;
  if (g_file_test(default_path.c_str(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, default_path.c_str());
    return;
  }
  gtk::GCharPtr folder(g_path_get_dirname(default_path.c_str()));
  gtk::GCharPtr base(g_path_get_basename(default_path.c_str()));
  if (g_path_is_absolute(default_path.c_str())) gtk_file_chooser_set_current_folder(chooser, folder.get());
  if (saving) gtk_file_chooser_set_current_name(chooser, base.get());
}

struct Pending {
  Resolver resolver;
  std::shared_ptr<ChosenPaths> chosen;
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
  bool multiple = false;
};

void free_pending(gpointer data, GClosure*) { delete static_cast<Pending*>(data); }

void on_file_response(GtkDialog* dialog, int response, gpointer data) {
  auto& pending = *static_cast<Pending*>(data);
  json answer;  // null when cancelled
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    json paths = json::array();
    for (GSList* item = files; item; item = item->next) {
      gtk::GCharPtr name(static_cast<char*>(item->data));
      if (pending.action == GTK_FILE_CHOOSER_ACTION_SAVE) {
        pending.chosen->add_saved(name.get());
      } else if (pending.action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER) {
        pending.chosen->add_opened_folder(name.get());
      } else {
        pending.chosen->add_opened(name.get());
      }
      paths.push_back(std::string(name.get()));
    }
    g_slist_free(files);
    if (pending.multiple) {
      answer = std::move(paths);
    } else if (!paths.empty()) {
      answer = paths.front();
    }
  }
  pending.resolver.resolve(answer);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void file_dialog(App& app, Invoke& call, bool saving) {
  const json options = options_of(call);
  const bool directory = !saving && flag_member(options, "directory");
  const bool multiple = !saving && flag_member(options, "multiple");
  const GtkFileChooserAction action = saving      ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                  : GTK_FILE_CHOOSER_ACTION_OPEN;
  std::string title = text_member(options, "title");
  if (title.empty()) title = saving ? "Save File" : "Open File";
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      title.c_str(), parent_of(app, call), action, "_Cancel", GTK_RESPONSE_CANCEL,
      saving ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  add_filters(chooser, options);
  start_in(chooser, text_member(options, "defaultPath"), saving);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  g_signal_connect_data(dialog, "response", G_CALLBACK(on_file_response),
                        new Pending{std::move(call.resolver), chosen_paths(app), action, multiple},
                        free_pending, GConnectFlags{});
  gtk_widget_show(dialog);
}

struct MessageKind {
  std::string_view name;
  GtkMessageType type;
};
constexpr MessageKind kinds[] = {
    {"info", GTK_MESSAGE_INFO}, {"warning", GTK_MESSAGE_WARNING}, {"error", GTK_MESSAGE_ERROR}};

struct MessageButtons {
  std::string_view name;
  GtkButtonsType buttons;
};
constexpr MessageButtons button_sets[] = {
    {"Ok", GTK_BUTTONS_OK}, {"OkCancel", GTK_BUTTONS_OK_CANCEL}, {"YesNo", GTK_BUTTONS_YES_NO}};

void on_message_response(GtkDialog* dialog, int response, gpointer data) {
  auto& pending = *static_cast<Pending*>(data);
  pending.resolver.resolve(json(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES));
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Answers true when the user chose OK or Yes, false otherwise.
void message_dialog(App& app, Invoke& call) {
  auto message = string_arg(call, "message");
  if (!message) return call.resolver.reject(message.error());
  const json options = options_of(call);
  GtkMessageType type = GTK_MESSAGE_INFO;
  for (const auto& kind : kinds)
    if (text_member(options, "kind") == kind.name) type = kind.type;
  GtkButtonsType buttons = GTK_BUTTONS_OK;
  for (const auto& set : button_sets)
    if (text_member(options, "buttons") == set.name) buttons = set.buttons;

  GtkWidget* dialog = gtk_message_dialog_new(parent_of(app, call), GTK_DIALOG_MODAL, type, buttons,
                                             "%s", message->c_str());
  if (const std::string title = text_member(options, "title"); !title.empty())
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  g_signal_connect_data(dialog, "response", G_CALLBACK(on_message_response),
                        new Pending{std::move(call.resolver), nullptr}, free_pending,
                        GConnectFlags{});
  gtk_widget_show(dialog);
}

class DialogPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "dialog"; }

  bool handle(App& app, std::string_view command, Invoke& call) override {
    if (command == "save" || command == "open") {
      file_dialog(app, call, command == "save");
    } else if (command == "message") {
      message_dialog(app, call);
    } else {
      return false;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> dialog_plugin() { return std::make_unique<DialogPlugin>(); }

}  // namespace tavlora::host
