#include "host/gtk/single_instance.h"

#include <string>
#include <vector>

#include "host/gtk/glib_callback.h"
#include "host/gtk/gobject_ptr.h"

namespace tavlora::host::gtk {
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

class SessionInstanceClaim final : public InstanceClaim {
 public:
  explicit SessionInstanceClaim(SessionBus& session) : session_(session) {}
  Outcome claim(std::string_view identifier, SecondStart second_start) override;
  void hand_over(std::vector<std::string> args) override;

 private:
  SessionBus& session_;
  GObjectPtr<GApplication> application_;
};

SessionInstanceClaim::Outcome SessionInstanceClaim::claim(std::string_view identifier, SecondStart second_start) {
  session_.get();  // the registration below uses the same connection
  const std::string id(identifier);
  if (!g_application_id_is_valid(id.c_str())) return Outcome::alone;
  application_ = adopt(g_application_new(id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
  connect_signal<int(GApplication*, GApplicationCommandLine*)>(
      application_.get(), "command-line",
      [second_start = std::move(second_start)](GApplication*, GApplicationCommandLine* line) {
        const gchar* cwd = g_application_command_line_get_cwd(line);
        second_start(arguments_of(line), cwd ? cwd : "");
        return 0;
      });
  GError* raw_error = nullptr;
  // Without a session bus there is no one to meet: the program runs alone.
  if (!g_application_register(application_.get(), nullptr, &raw_error)) {
    GErrorPtr error(raw_error);
    application_.reset();
    return Outcome::alone;
  }
  return g_application_get_is_remote(application_.get()) ? Outcome::another_runs : Outcome::first;
}

void SessionInstanceClaim::hand_over(std::vector<std::string> args) {
  // GLib parses the command line it is given for options of its own, and
  // ends option parsing at a "--" that it keeps or drops by rules of its
  // own. The arguments go beside it, untouched, and GLib is given none.
  connect_signal<int(GApplication*, GVariantDict*)>(
      application_.get(), "handle-local-options",
      [args = std::move(args)](GApplication*, GVariantDict* options) {
        std::vector<const char*> argv;
        for (const auto& arg : args) argv.push_back(arg.c_str());
        argv.push_back(nullptr);
        g_variant_dict_insert_value(options, arguments_key,
                                    g_variant_new_bytestring_array(argv.data(), -1));
        return -1;  // go on: hand the command line to the running instance
      });
  // Sends the arguments and the working folder, and waits for the answer.
  g_application_run(application_.get(), 0, nullptr);
}

}  // namespace

std::unique_ptr<InstanceClaim> session_instance_claim(SessionBus& session) {
  return std::make_unique<SessionInstanceClaim>(session);
}

}  // namespace tavlora::host::gtk
