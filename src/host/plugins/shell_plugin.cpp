/*
 * Serves the "open" command. The allowed pattern is built once in initialize from the "shell"
 * entry of the plugin settings. Each call is checked for a text path, the absence of a named
 * program, and a match against the pattern before the desktop opens the target. The answer comes
 * later from the desktop's callback, after handle has returned true.
 */
#include "host/plugins/shell_plugin.h"

#include "host/app.h"
#include "host/command_args.h"
#include "host/plugins/shell_open_scope.h"

namespace tavlora::host {
namespace {

class ShellPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "shell"; }

  Result<void> initialize(App& app) override {
    const auto& settings = app.context().config.plugins;
    const auto entry = settings.find("shell");
    // With no "shell" entry the settings pointer is null and the scope admits nothing. An invalid
    // pattern makes initialization fail.
    auto scope = ShellOpenScope::from_settings(entry == settings.end() ? nullptr : &entry->second);
    if (!scope) return unexpected(std::move(scope).error());
    scope_ = std::move(*scope);
    return {};
  }

  bool handle(App& app, std::string_view command, Invoke& call) override {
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
    // The resolver is moved into a shared pointer so the lambda stays copyable. It answers the
    // page once the open succeeds or fails.
    app.desktop().open_uri(*target, [resolver = std::make_shared<Resolver>(std::move(call.resolver))](
                          Result<void> opened) {
      if (opened) {
        resolver->resolve(nlohmann::json());
      } else {
        resolver->reject(opened.error());
      }
    });
    return true;
  }

 private:
  ShellOpenScope scope_;
};

}  // namespace

std::unique_ptr<Plugin> shell_plugin() { return std::make_unique<ShellPlugin>(); }

}  // namespace tavlora::host
