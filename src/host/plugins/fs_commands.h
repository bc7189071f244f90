// The file-system commands granted to the page, apart from how calls
// arrive. A call's arguments are read when it arrives; its disk work comes
// back to be run on a worker. Each path is resolved as the system will open
// it, checked against the user's picks, the app's own folders and the
// call's scopes, and the command then acts on that resolved path, so a
// check cannot be walked around by a link. Anything else is refused with
// "forbidden path: <path>", and so is a path holding a NUL, before any
// other look at the call.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/authority/runtime_authority.h"
#include "host/invoke.h"
#include "host/plugins/app_folders.h"
#include "host/plugins/chosen_paths.h"
#include "host/plugins/fs_scope.h"
#include "host/plugins/text_line_readers.h"
#include "support/expected.h"

namespace tavlora::host {

class FsCommands {
 public:
  using Work = std::function<Result<nlohmann::json>()>;

  FsCommands(AppFolders app_folders, std::shared_ptr<ChosenPaths> chosen,
             std::size_t line_reader_limit = TextLineReaders::default_limit);

  static bool handles(std::string_view command);
  // The call's work, or the error it gets at once. `call.command` is one
  // that handles() admits; `scopes` are those the authority gives it.
  Result<Work> prepare(const Invoke& call, CommandScopes<FsScope> scopes);
  // The page in this web view navigated or closed.
  void page_gone(std::string_view webview_label);

  struct Rules;

 private:
  AppFolders app_folders_;
  std::shared_ptr<ChosenPaths> chosen_;
  std::shared_ptr<TextLineReaders> lines_;
};

}  // namespace tavlora::host
