#include "host/bridge/access_check.h"

#include "host/authority/runtime_authority.h"

namespace tavlora::host {
namespace {

class MainWindowLocalOnly final : public AccessCheck {
 public:
  bool admits(std::string_view key, std::string_view window_label, std::string_view,
              const CallOrigin& origin) const override {
    return key.starts_with("plugin:") && origin.local && window_label == "main";
  }
  bool has_app_manifest() const override { return false; }
};

class AuthorityCheck final : public AccessCheck {
 public:
  explicit AuthorityCheck(std::shared_ptr<const RuntimeAuthority> authority)
      : authority_(std::move(authority)) {}
  bool admits(std::string_view key, std::string_view window_label, std::string_view webview_label,
              const CallOrigin& origin) const override {
    return !authority_->resolve_access(key, window_label, webview_label,
                                       CallerOrigin{origin.local, origin.url})
                .empty();
  }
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
