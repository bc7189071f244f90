#include "host/plugins/single_instance_plugin.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <gio/gio.h>

#include "host/app.h"
#include "host/gtk/gobject_ptr.h"

namespace tavlora::host {
namespace {

// The process's own command line, as the kernel keeps it.
std::vector<std::string> own_arguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  for (std::size_t start = 0; start < all.size();) {
    const auto end = all.find('\0', start);
    args.push_back(all.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return args;
}

// The instance owns a name on the session bus, the identifier; a second
// start finds the name taken and sends its command line to its owner.
class SingleInstancePlugin final : public Plugin {
 public:
  // Connecting to the bus takes a while; a thread of its own does it from
  // here, so that only the name request is left when the plugin starts.
  explicit SingleInstancePlugin(SecondInstanceCallback callback)
      : callback_(std::move(callback)),
        connecting_([this] { bus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)); }) {}
  ~SingleInstancePlugin() override {
    if (connecting_.joinable()) connecting_.join();
  }
  std::string_view name() const override { return "single-instance"; }

  Result<void> initialize(App& app) override {
    connecting_.join();  // the registration below uses the same connection
    const std::string& id = app.context().config.identifier;
    if (!g_application_id_is_valid(id.c_str())) return {};
    application_ = gtk::adopt(g_application_new(id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
    app_ = std::make_unique<App>(app);
    g_signal_connect(application_.get(), "command-line", G_CALLBACK(on_command_line), this);
    GError* raw_error = nullptr;
    // Without a session bus there is no one to meet: the program runs alone.
    if (!g_application_register(application_.get(), nullptr, &raw_error)) {
      gtk::GErrorPtr error(raw_error);
      application_.reset();
      return {};
    }
    if (g_application_get_is_remote(application_.get())) hand_over_and_exit();
    return {};
  }

 private:
  [[noreturn]] void hand_over_and_exit() {
    auto args = own_arguments();
    // The program has no options of its own, and GLib's (--help,
    // --gapplication-service, ...) must not keep the command line from the
    // running instance: a "--" first ends option parsing, and GLib removes
    // it again, so the arguments arrive as they were given.
    std::string end_of_options = "--";
    std::vector<char*> argv;
    for (auto& arg : args) {
      argv.push_back(arg.data());
      if (argv.size() == 1) argv.push_back(end_of_options.data());
    }
    argv.push_back(nullptr);
    // Sends the arguments and the working folder, and waits for the answer.
    g_application_run(application_.get(), static_cast<int>(argv.size() - 1), argv.data());
    std::exit(0);
  }

  static int on_command_line(GApplication*, GApplicationCommandLine* line, gpointer data) {
    auto& self = *static_cast<SingleInstancePlugin*>(data);
    int argc = 0;
    gchar** argv = g_application_command_line_get_arguments(line, &argc);
    std::vector<std::string> args(argv, argv + argc);
    g_strfreev(argv);
    const gchar* cwd = g_application_command_line_get_cwd(line);
    self.callback_(*self.app_, std::move(args), cwd ? cwd : "");
    return 0;
  }

  SecondInstanceCallback callback_;
  gtk::GObjectPtr<GDBusConnection> bus_;  // none without a session bus
  std::thread connecting_;
  gtk::GObjectPtr<GApplication> application_;
  // The application lives as long as the process; so does this handle.
  std::unique_ptr<App> app_;
};

}  // namespace

std::unique_ptr<Plugin> single_instance_plugin(SecondInstanceCallback callback) {
  return std::make_unique<SingleInstancePlugin>(std::move(callback));
}

}  // namespace tavlora::host
