/*
 * Builds a plugin that has only a name: it overrides name() alone, so every command for it goes to
 * the handling the Plugin base class gives.
 */
#include "host/plugins/placeholder_plugin.h"

namespace tavlora::host {
namespace {

class PlaceholderPlugin : public Plugin {
 public:
  explicit PlaceholderPlugin(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }

 private:
  std::string name_;
};

}  // namespace

std::unique_ptr<Plugin> placeholder_plugin(std::string name) {
  return std::make_unique<PlaceholderPlugin>(std::move(name));
}

}  // namespace tavlora::host
