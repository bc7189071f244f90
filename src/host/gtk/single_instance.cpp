#include "host/desktop/single_instance.h"

#include <thread>

#include <gio/gio.h>

#include "host/gtk/glib_callback.h"
#include "host/gtk/gobject_ptr.h"

namespace tavlora::host {
namespace {

// Where a second start of ours puts its arguments, as they were given.
constexpr const char* arguments_key = "argv";

// The second start's arguments; from GLib's command line when the start
// was not one of ours.
std::vector<std::string> arguments_of(GApplicationCommandLine* line) {
  GVariantDict* options = g_application_command_line_get_options_dict(line);
  if (GVariant* handed = g_variant_dict_lookup_value(options, arguments_key,
                                                     G_VARIANT_TYPE_BYTESTRING_ARRAY)) {
    gsize count = 0;
    const gchar** argv = g_variant_get_bytestring_array(handed, &count);
    std::vector<std::string> args(argv, argv + count);
    g_free(argv);
    g_variant_unref(handed);
    return args;
  }
  int argc = 0;
  gchar** argv = g_application_command_line_get_arguments(line, &argc);
  std::vector<std::string> args(argv, argv + argc);
  g_strfreev(argv);
  return args;
}

}  // namespace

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
        const gchar* cwd = g_application_command_line_get_cwd(line);
        second_start(arguments_of(line), cwd ? cwd : "");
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
  // GLib parses the command line it is given for options of its own, and
  // ends option parsing at a "--" that it keeps or drops by rules of its
  // own. The arguments go beside it, untouched, and GLib is given none.
  gtk::connect_signal<int(GApplication*, GVariantDict*)>(
      session_->application.get(), "handle-local-options",
      [args = std::move(args)](GApplication*, GVariantDict* options) {
        std::vector<const char*> argv;
        for (const auto& arg : args) argv.push_back(arg.c_str());
        argv.push_back(nullptr);
        g_variant_dict_insert_value(options, arguments_key,
                                    g_variant_new_bytestring_array(argv.data(), -1));
        return -1;  // go on: hand the command line to the running instance
      });
  // Sends the arguments and the working folder, and waits for the answer.
  g_application_run(session_->application.get(), 0, nullptr);
}

}  // namespace tavlora::host
