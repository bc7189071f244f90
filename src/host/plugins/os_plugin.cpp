/*
 * Answers the page's questions about the system. The type, platform and family are fixed texts,
 * the architecture is chosen when the build is compiled, the version comes from os_release(), and
 * the locale tag comes from the preferred language names. Each matched command resolves exactly
 * once; an unknown one returns false.
 */
#include "host/plugins/os_plugin.h"

#include <string_view>
#include <vector>

#include "host/platform.h"
#include "host/plugins/os_locale.h"

namespace tavlora::host {
namespace {

using nlohmann::json;

// Picked from the compiler's predefined target macros. A 32-bit RISC-V target, or any target not
// listed, gives "unknown".
constexpr std::string_view arch() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__i386__)
  return "x86";
#elif defined(__arm__)
  return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#else
  return "unknown";
#endif
}

// The names are string_views into `languages`, which lives until the function returns. When no
// name yields a tag, the answer is JSON null.
json locale() {
  const auto languages = preferred_language_names();
  const std::vector<std::string_view> names(languages.begin(), languages.end());
  auto tag = preferred_locale(names);
  return tag ? json(*tag) : json();
}

class OsPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "os"; }

  bool handle(App&, std::string_view command, Invoke& call) override {
    json answer;
    if (command == "locale") {
      answer = locale();
    } else if (command == "os_type" || command == "platform") {
      answer = "linux";
    } else if (command == "family") {
      answer = "unix";
    } else if (command == "arch") {
      answer = arch();
    } else if (command == "version") {
      answer = os_release();
    } else if (command == "exe_extension") {
      answer = "";
    } else {
      return false;
    }
    call.resolver.resolve(answer);
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> os_plugin() { return std::make_unique<OsPlugin>(); }

}  // namespace tavlora::host
