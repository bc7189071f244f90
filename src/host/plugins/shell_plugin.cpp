#include "host/plugins/shell_plugin.h"

#include <gio/gio.h>

#include "host/app.h"
#include "host/command_args.h"
#include "host/gtk/gobject_ptr.h"
#include "host/plugins/shell_open_scope.h"

namespace tavlora::host {
namespace {

// A text with a URI scheme is a URI; anything else a path of this machine.
std::string uri_for(const std::string& target) {
  if (g_uri_peek_scheme(target.c_str())) return target;
  auto file = gtk::adopt(g_file_new_for_path(target.c_str()));
  return gtk::GCharPtr(g_file_get_uri(file.get())).get();
}

void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Resolver> resolver(static_cast<Resolver*>(data));
  GError* raw_error = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &raw_error)) {
    resolver->resolve(nlohmann::json());
  } else {
    gtk::GErrorPtr error(raw_error);
    resolver->reject(error ? error->message : "the path or URL could not be opened");
  }
}

class ShellPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "shell"; }

  Result<void> initialize(App& app) override {
    const auto& settings = app.context().config.plugins;
    const auto entry = settings.find("shell");
    auto scope = ShellOpenScope::from_settings(entry == settings.end() ? nullptr : &entry->second);
    if (!scope) return unexpected(std::move(scope).error());
    scope_ = std::move(*scope);
    return {};
  }

  bool handle(App&, std::string_view command, Invoke& call) override {
    if (command != "open") return false;
    auto target = string_arg(call, "path");
    if (!target) {
      call.resolver.reject(target.error());
      return true;
    }
    // Only the desktop's own handler opens things; naming a program is not offered.
    if (auto with = json_arg(call, "with"); with && !(*with)->is_null()) {
      call.resolver.reject(invalid_arg_text(call.command, "with", "opening with a named program is not supported"));
      return true;
    }
    if (!scope_.admits(*target)) {
      call.resolver.reject(shell_open_refused_text);
      return true;
    }
    const std::string uri = uri_for(*target);
    g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, on_launched,
                                            new Resolver(std::move(call.resolver)));
    return true;
  }

 private:
  ShellOpenScope scope_;
};

}  // namespace

std::unique_ptr<Plugin> shell_plugin() { return std::make_unique<ShellPlugin>(); }

}  // namespace tavlora::host
