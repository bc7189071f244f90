#include "host/bridge/access_check.h"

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

}  // namespace

std::unique_ptr<AccessCheck> main_window_local_only() {
  return std::make_unique<MainWindowLocalOnly>();
}

}  // namespace tavlora::host
