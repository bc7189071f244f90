#include "host/plugins/fs_plugin.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include <glib.h>

#include "host/app.h"
#include "host/command_args.h"
#include "host/plugins/app_folders.h"
#include "host/plugins/chosen_paths.h"
#include "host/plugins/replace_file.h"
#include "support/utf8.h"

namespace tavlora::host {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::string forbidden_text(const fs::path& path) {
  return "forbidden path: " + path.string();
}

Result<std::string> read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return unexpected("cannot read " + path.string());
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return unexpected("cannot read " + path.string());
  return bytes;
}

Result<InvokeBytes> bytes_arg(const Invoke& call, std::string_view key) {
  auto value = json_arg(call, key);
  if (!value) return unexpected(std::move(value).error());
  if (!(*value)->is_array())
    return unexpected(invalid_arg_text(call.command, key, "expected an array of bytes"));
  InvokeBytes bytes;
  bytes.reserve((*value)->size());
  for (const auto& byte : **value) {
    if (!byte.is_number_unsigned() || byte.get<std::uint64_t>() > 255)
      return unexpected(invalid_arg_text(call.command, key, "expected an array of bytes"));
    bytes.push_back(static_cast<std::uint8_t>(byte.get<std::uint64_t>()));
  }
  return bytes;
}

bool recursive_option(const Invoke& call) {
  const auto* args = std::get_if<json>(&call.payload);
  if (!args || !args->contains("options") || !(*args)["options"].is_object()) return false;
  const auto& options = (*args)["options"];
  const auto found = options.find("recursive");
  return found != options.end() && found->is_boolean() && found->get<bool>();
}

json directory_entries(const fs::path& path, std::error_code& error) {
  json entries = json::array();
  for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    entries.push_back({{"name", it->path().filename().string()},
                       {"isDirectory", it->is_directory(ignored)},
                       {"isFile", it->is_regular_file(ignored)},
                       {"isSymlink", it->is_symlink(ignored)}});
  }
  return entries;
}

// One command's work, done on a worker: the answer or the error text.
using Work = std::function<Result<json>()>;

class FsPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "fs"; }

  Result<void> initialize(App& app) override {
    folders_ = AppFolders::of(app.context().config.identifier, g_get_user_data_dir(),
                              g_get_user_config_dir(), g_get_user_cache_dir());
    chosen_ = chosen_paths(app);
    return {};
  }

  bool handle(App& app, std::string_view command, Invoke& call) override {
    if (command == "write_file") return write_file(app, call), true;
    // `recursive` is the mkdir option; the files picked in a dialog are
    // files, so only the app's folders take new directories.
    using Reader = Result<json> (*)(const fs::path&, bool recursive);
    struct Command {
      std::string_view name;
      Reader reader;
      bool app_folders_only;
    };
    static const Command commands[] = {
        {"exists", [](const fs::path& p, bool) -> Result<json> {
           std::error_code error;
           return json(fs::exists(p, error));
         }, false},
        {"mkdir", [](const fs::path& p, bool recursive) -> Result<json> {
           std::error_code error;
           const bool made = recursive ? (fs::create_directories(p, error), true)
                                       : fs::create_directory(p, error);
           if (!error && !made) error = std::make_error_code(std::errc::file_exists);
           if (error) return unexpected("cannot create " + p.string() + ": " + error.message());
           return json();
         }, true},
        {"read_dir", [](const fs::path& p, bool) -> Result<json> {
           std::error_code error;
           auto entries = directory_entries(p, error);
           if (error) return unexpected("cannot read " + p.string() + ": " + error.message());
           return entries;
         }, false},
        {"read_file", [](const fs::path& p, bool) -> Result<json> {
           auto bytes = read_whole(p);
           if (!bytes) return unexpected(std::move(bytes).error());
           return json(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
         }, false},
        {"read_text_file", [](const fs::path& p, bool) -> Result<json> {
           auto bytes = read_whole(p);
           if (!bytes) return unexpected(std::move(bytes).error());
           return json(decode_utf8_lossy(*bytes));
         }, false},
    };
    for (const auto& entry : commands) {
      if (entry.name != command) continue;
      auto path = string_arg(call, "path");
      if (!path) return call.resolver.reject(path.error()), true;
      run(app, call, [this, entry, path = fs::path(*path), recursive = recursive_option(call)]()
                         -> Result<json> {
        const bool reachable = folders_.contains(path) ||
                               (!entry.app_folders_only && chosen_->may_read(path));
        if (!reachable) return unexpected(forbidden_text(path));
        return entry.reader(path, recursive);
      });
      return true;
    }
    return false;
  }

 private:
  // The page's path and bytes as one JSON object: {path, data: [bytes]}.
  void write_file(App& app, Invoke& call) {
    if (std::holds_alternative<InvokeBytes>(call.payload)) {
      return call.resolver.reject(invalid_arg_text(
          call.command, "path", "a raw byte payload carries no path; send {path, data}"));
    }
    auto path = string_arg(call, "path");
    if (!path) return call.resolver.reject(path.error());
    auto bytes = bytes_arg(call, "data");
    if (!bytes) return call.resolver.reject(bytes.error());
    if (!chosen_->may_write(*path)) return call.resolver.reject(forbidden_text(*path));
    run(app, call, [path = fs::path(*path), bytes = std::move(*bytes)]() -> Result<json> {
      if (auto written = replace_file(path, bytes); !written)
        return unexpected(std::move(written).error());
      return json();
    });
  }

  static void run(App& app, Invoke& call, Work work) {
    app.executor().post([resolver = std::make_shared<Resolver>(std::move(call.resolver)),
                         work = std::move(work)] {
      auto answer = work();
      if (answer) {
        resolver->resolve(*answer);
      } else {
        resolver->reject(answer.error());
      }
    });
  }

  AppFolders folders_;
  std::shared_ptr<ChosenPaths> chosen_;
};

}  // namespace

std::unique_ptr<Plugin> fs_plugin() { return std::make_unique<FsPlugin>(); }

}  // namespace tavlora::host
