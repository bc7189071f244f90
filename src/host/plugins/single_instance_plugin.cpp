/*
 * Claims the application's identifier during initialization. The first instance keeps the claim
 * and passes each later start's arguments and working folder to the callback, together with the
 * copy of the App it stored. A later instance instead hands over its command line and exits with
 * code 0, so initialize never returns there.
 */
#include "host/plugins/single_instance_plugin.h"

#include <cstdlib>

#include "host/app.h"
#include "os/command_line.h"

namespace tavlora::host {
namespace {

class SingleInstancePlugin final : public Plugin {
 public:
  explicit SingleInstancePlugin(SecondInstanceCallback callback)
      : callback_(std::move(callback)) {}
  std::string_view name() const override { return "single-instance"; }

  Result<void> initialize(App& app) override {
    app_ = std::make_unique<App>(app);
    claim_ = app.desktop().make_instance_claim();
    const auto outcome = claim_->claim(app.context().config.identifier,
                                       [this](std::vector<std::string> args, std::string cwd) {
                                         callback_(*app_, std::move(args), std::move(cwd));
                                       });
    if (outcome == InstanceClaim::Outcome::another_runs) {
      claim_->hand_over(os::command_line());
      std::exit(0);
    }
    return {};
  }

 private:
  SecondInstanceCallback callback_;
  std::unique_ptr<InstanceClaim> claim_;
  // The application lives as long as the process; so does this handle.
  std::unique_ptr<App> app_;
};

}  // namespace

std::unique_ptr<Plugin> single_instance_plugin(SecondInstanceCallback callback) {
  return std::make_unique<SingleInstancePlugin>(std::move(callback));
}

}  // namespace tavlora::host
