#include "host/desktop/single_instance.h"

#include <thread>

#include <gio/gio.h>

#include "host/gtk/glib_callback.h"
#include "host/gtk/gobject_ptr.h"

namespace tavlora::host {

// The instance owns a name on the session bus, the identifier; a second
// start finds the name taken and sends its command line to its owner.
struct InstanceClaim::Session {
  gtk::GObjectPtr<GDBusConnection> bus;  // none without a session bus
  std::thread connecting;
  gtk::GObjectPtr<GApplication> application;

  void connected() {
    if (connecting.joinable()) connecting.join();
  }
  ~Session() { connected(); }
};

// Connecting to the bus takes a while; a thread of its own does it from
// here, so that only the name request is left when the claim is made.
InstanceClaim::InstanceClaim() : session_(std::make_unique<Session>()) {
  session_->connecting = std::thread([session = session_.get()] {
    session->bus.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  });
}

InstanceClaim::~InstanceClaim() = default;

InstanceClaim::Outcome InstanceClaim::claim(std::string_view identifier, SecondStart second_start) {
  session_->connected();  // the registration below uses the same connection
  const std::string id(identifier);
  if (!g_application_id_is_valid(id.c_str())) return Outcome::alone;
  auto& application = session_->application;
  application = gtk::adopt(g_application_new(id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
  gtk::connect_signal<int(GApplication*, GApplicationCommandLine*)>(
      application.get(), "command-line",
      [second_start = std::move(second_start)](GApplication*, GApplicationCommandLine* line) {
        int argc = 0;
        gchar** argv = g_application_command_line_get_arguments(line, &argc);
        std::vector<std::string> args(argv, argv + argc);
        g_strfreev(argv);
        const gchar* cwd = g_application_command_line_get_cwd(line);
        second_start(std::move(args), cwd ? cwd : "");
        return 0;
      });
  GError* raw_error = nullptr;
  // Without a session bus there is no one to meet: the program runs alone.
  if (!g_application_register(application.get(), nullptr, &raw_error)) {
    gtk::GErrorPtr error(raw_error);
    application.reset();
    return Outcome::alone;
  }
  return g_application_get_is_remote(application.get()) ? Outcome::another_runs : Outcome::first;
}

void InstanceClaim::hand_over(std::vector<std::string> args) {
  // GLib's own options (--help, --gapplication-service, ...) must not keep
  // the command line from the running instance: a "--" first ends option
  // parsing, and GLib removes it again, so the arguments arrive as they
  // were given.
  std::string end_of_options = "--";
  std::vector<char*> argv;
  for (auto& arg : args) {
    argv.push_back(arg.data());
    if (argv.size() == 1) argv.push_back(end_of_options.data());
  }
  argv.push_back(nullptr);
  // Sends the arguments and the working folder, and waits for the answer.
  g_application_run(session_->application.get(), static_cast<int>(argv.size() - 1), argv.data());
}

}  // namespace tavlora::host
