/*
 * Turns the page's dialog commands into native dialog requests. Options are read from the call, a
 * FileDialog or MessageDialog is filled, and the call's resolver moves into a callback that
 * answers when the desktop reports the user's choice. File picks are stored in the shared
 * ChosenPaths before the answer goes out, so the page may reach a path as soon as it learns of it.
 * Any other command is left to other plugins.
 */
#include "host/plugins/dialog_plugin.h"

#include <memory>

#include "host/app.h"
#include "host/command_args.h"
#include "host/plugins/chosen_paths_state.h"

namespace tavlora::host {
namespace {

using nlohmann::json;

bool flag_member(const json& object, const char* key) {
  const auto found = object.find(key);
  // A missing key, a non-boolean value or false all count as false, so a value such as "yes" or 1
  // does not turn a flag on.
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

// The dialog's options: the argument `options` when it is an object, else
// the arguments themselves.
json options_of(const Invoke& call) {
  const auto* args = std::get_if<json>(&call.payload);
  // A payload that is not a JSON object, such as raw bytes, gives empty options, so every default
  // applies.
  if (!args || !args->is_object()) return json::object();
  const auto options = args->find("options");
  if (options != args->end() && options->is_object()) return *options;
  // When there is no object under "options", keys such as "title" are looked up on the top-level
  // arguments.
  return *args;
}

std::vector<FileFilter> filters_of(const json& options) {
  std::vector<FileFilter> filters;
  const auto given = options.find("filters");
  if (given == options.end() || !given->is_array()) return filters;
  for (const auto& entry : *given) {
    if (!entry.is_object()) continue;
    FileFilter filter{text_member(entry, "name"), {}};
    if (const auto extensions = entry.find("extensions");
        extensions != entry.end() && extensions->is_array()) {
      for (const auto& extension : *extensions) {
        if (!extension.is_string()) continue;
        // Each extension becomes a glob: "png" gives "*.png", while "*" stays "*" to match every
        // file. Entries that are not strings are skipped.
        filter.patterns.push_back(extension == "*" ? "*" : "*." + extension.get<std::string>());
      }
    }
    // A filter object with no usable extensions is still kept, with an empty pattern list.
    filters.push_back(std::move(filter));
  }
  return filters;
}

// What the user picked is what the page may then reach (ChosenPaths).
void remember(ChosenPaths& chosen, FileDialog::Purpose purpose, const std::string& path) {
  switch (purpose) {
    case FileDialog::Purpose::save: return chosen.add_saved(path);
    case FileDialog::Purpose::open_folder: return chosen.add_opened_folder(path);
    case FileDialog::Purpose::open: return chosen.add_opened(path);
  }
}

// Answers the path, or the paths when `multiple`; null when cancelled.
void file_dialog(App& app, Invoke& call, bool saving) {
  const json options = options_of(call);
  FileDialog dialog;
  // "directory" matters only when opening. A save dialog ignores it and is never multiple.
  dialog.purpose = saving                               ? FileDialog::Purpose::save
                   : flag_member(options, "directory") ? FileDialog::Purpose::open_folder
                                                        : FileDialog::Purpose::open;
  dialog.multiple = !saving && flag_member(options, "multiple");
  dialog.title = text_member(options, "title");
  if (dialog.title.empty()) dialog.title = saving ? "Save File" : "Open File";
  dialog.filters = filters_of(options);
  dialog.default_path = text_member(options, "defaultPath");
  // The resolver is moved out of the call into a shared pointer, so the callback can still answer
  // after this function has returned.
  auto resolver = std::make_shared<Resolver>(std::move(call.resolver));
  app.desktop().show_file_dialog(app.window(call.window_label), dialog,
                   [resolver, chosen = chosen_paths(app), purpose = dialog.purpose,
                    multiple = dialog.multiple](std::vector<std::string> paths) {
                     // Each returned path is remembered before the answer, so a later fs call on
                     // that path finds it allowed.
                     for (const auto& path : paths) remember(*chosen, purpose, path);
                     // A default json is null, which stays the answer when a single pick returns
                     // no path.
                     json answer;
                     if (multiple) {
                       answer = paths;
                     } else if (!paths.empty()) {
                       answer = paths.front();
                     }
                     resolver->resolve(answer);
                   });
}

template <class Value>
struct Named {
  std::string_view name;
  Value value;
};
constexpr Named<MessageDialog::Kind> kinds[] = {{"info", MessageDialog::Kind::info},
                                                {"warning", MessageDialog::Kind::warning},
                                                {"error", MessageDialog::Kind::error}};
constexpr Named<MessageDialog::Buttons> button_sets[] = {
    {"Ok", MessageDialog::Buttons::ok},
    {"OkCancel", MessageDialog::Buttons::ok_cancel},
    {"YesNo", MessageDialog::Buttons::yes_no}};

// Answers true when the user chose OK or Yes, false otherwise.
void message_dialog(App& app, Invoke& call) {
  auto message = string_arg(call, "message");
  // A missing or invalid message rejects the call at once, and no dialog is shown.
  if (!message) return call.resolver.reject(message.error());
  const json options = options_of(call);
  MessageDialog dialog;
  dialog.message = std::move(*message);
  dialog.title = text_member(options, "title");
  // Names must match exactly, so "Info" or "ok" select nothing. An unknown or missing name leaves
  // MessageDialog's own default in place.
  for (const auto& kind : kinds)
    if (text_member(options, "kind") == kind.name) dialog.kind = kind.value;
  for (const auto& set : button_sets)
    if (text_member(options, "buttons") == set.name) dialog.buttons = set.value;
  auto resolver = std::make_shared<Resolver>(std::move(call.resolver));
  app.desktop().show_message_dialog(app.window(call.window_label), dialog,
                      [resolver](bool accepted) { resolver->resolve(json(accepted)); });
}

class DialogPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "dialog"; }

  bool handle(App& app, std::string_view command, Invoke& call) override {
    if (command == "save" || command == "open") {
      // Both file commands take one path, and only the saving flag differs between them.
      file_dialog(app, call, command == "save");
    } else if (command == "message") {
      message_dialog(app, call);
    } else {
      // Returning false leaves the call untouched for the app, as Plugin::handle requires for
      // commands a plugin does not have.
      return false;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> dialog_plugin() { return std::make_unique<DialogPlugin>(); }

}  // namespace tavlora::host
