/*
 * Connects FsCommands to the app. Initialize builds them from the user's XDG folders and the
 * shared picks. Handle checks each call on the calling thread, then posts the returned work to the
 * executor, and the answer is given from there.
 */
#include "host/plugins/fs_plugin.h"

#include <optional>

#include "host/app.h"
#include "host/bridge/command_key.h"
#include "host/guarded_call.h"
#include "host/plugins/chosen_paths_state.h"
#include "host/plugins/fs_commands.h"
#include "os/user_folders.h"

namespace tavlora::host {
namespace {

class FsPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "fs"; }

  Result<void> initialize(App& app) override {
    const os::UserFolders folders = os::user_folders();
    // Handle and on_page_gone dereference commands_ without a check, so initialize must have run
    // before either of them.
    commands_.emplace(AppFolders::of(app.context().config.identifier, folders.data,
                                     folders.config, folders.cache),
                      chosen_paths(app));
    return {};
  }

  bool handle(App& app, std::string_view command, Invoke& call) override {
    if (!FsCommands::handles(command)) return false;
    // The scope values the access table gives the call, decoded once and
    // kept by the authority.
    auto scopes = app.scopes<FsScope>(name(), call.admitted_by, FsScope::decode);
    auto work = commands_->prepare(call, std::move(scopes));
    // Argument and NUL errors are answered at once. Returning true still marks the command as this
    // plugin's.
    if (!work) {
      call.resolver.reject(work.error());
      return true;
    }
    app.executor().post([key = plugin_command_key(name(), command),
                         resolver = std::make_shared<Resolver>(std::move(call.resolver)),
                         work = std::move(*work)] {
      answer_guarded(key, *resolver, [&] {
        auto answer = work();
        if (answer) {
          resolver->resolve(*answer);
        } else {
          resolver->reject(answer.error());
        }
      });
    });
    return true;
  }

  void on_page_gone(App&, std::string_view webview_label) override {
    commands_->page_gone(webview_label);
  }

 private:
  std::optional<FsCommands> commands_;
};

}  // namespace

std::unique_ptr<Plugin> fs_plugin() { return std::make_unique<FsPlugin>(); }

}  // namespace tavlora::host
