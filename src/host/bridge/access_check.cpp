/*
 * Provides two kinds of access check, and both return the admitting rows, with an empty list
 * meaning refusal. One delegates to a shared RuntimeAuthority. The other admits only plugin
 * commands called by the local front end from the window labelled "main".
 */
#include "host/bridge/access_check.h"

#include "host/authority/runtime_authority.h"

namespace tavlora::host {
namespace {

class MainWindowLocalOnly final : public AccessCheck {
 public:
  std::vector<ResolvedCommand> admitting_rows(std::string_view key, std::string_view window_label,
                                              std::string_view,
                                              const CallOrigin& origin) const override {
    // Non-plugin keys, remote callers and other windows get no row. The one row returned carries
    // no scope reference and a local context.
    if (!key.starts_with("plugin:") || !origin.local || window_label != "main") return {};
    return {row_};
  }
  bool has_app_manifest() const override { return false; }

 private:
  // Compiling "main" cannot hit the unclosed "[" failure, so the result is dereferenced directly.
  const ResolvedCommand row_{std::nullopt, {*GlobPattern::compile("main")}, {}, LocalContext{}};
};

class AuthorityCheck final : public AccessCheck {
 public:
  explicit AuthorityCheck(std::shared_ptr<const RuntimeAuthority> authority)
      : authority_(std::move(authority)) {}
  std::vector<ResolvedCommand> admitting_rows(std::string_view key, std::string_view window_label,
                                              std::string_view webview_label,
                                              const CallOrigin& origin) const override {
    return authority_->resolve_access(key, window_label, webview_label,
                                      CallerOrigin{origin.local, origin.url});
  }
  // The answer is whatever the shared authority was built with.
  bool has_app_manifest() const override { return authority_->has_app_manifest(); }

 private:
  std::shared_ptr<const RuntimeAuthority> authority_;
};

}  // namespace

std::unique_ptr<AccessCheck> runtime_authority_check(
    std::shared_ptr<const RuntimeAuthority> authority) {
  return std::make_unique<AuthorityCheck>(std::move(authority));
}

std::unique_ptr<AccessCheck> main_window_local_only() {
  return std::make_unique<MainWindowLocalOnly>();
}

}  // namespace tavlora::host
