#include "host/plugins/fs_plugin.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include <glib.h>

#include "host/app.h"
#include "host/command_args.h"
#include "host/plugins/app_folders.h"
#include "host/plugins/chosen_paths.h"
#include "host/plugins/replace_file.h"
#include "host/plugins/text_line_readers.h"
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

Result<json> exists(const fs::path& path, bool) {
  std::error_code error;
  return json(fs::exists(path, error));
}

Result<json> make_directory(const fs::path& path, bool recursive) {
  std::error_code error;
  const bool made = recursive ? (fs::create_directories(path, error), true)
                              : fs::create_directory(path, error);
  if (!error && !made) error = std::make_error_code(std::errc::file_exists);
  if (error) return unexpected("cannot create " + path.string() + ": " + error.message());
  return json();
}

Result<json> read_directory(const fs::path& path, bool) {
  std::error_code error;
  auto entries = directory_entries(path, error);
  if (error) return unexpected("cannot read " + path.string() + ": " + error.message());
  return entries;
}

Result<json> read_file(const fs::path& path, bool) {
  auto bytes = read_whole(path);
  if (!bytes) return unexpected(std::move(bytes).error());
  return json(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
}

Result<json> read_text_file(const fs::path& path, bool) {
  auto bytes = read_whole(path);
  if (!bytes) return unexpected(std::move(bytes).error());
  return json(decode_utf8_lossy(*bytes));
}

// The commands that take a path to look at or a folder to make. `recursive`
// is mkdir's option. A file picked in a dialog is a file, so new folders go
// into the app's folders only.
struct PathCommand {
  std::string_view name;
  Result<json> (*run)(const fs::path&, bool recursive);
  bool app_folders_only;
};
constexpr PathCommand path_commands[] = {
    {"exists", exists, false},
    {"mkdir", make_directory, true},
    {"read_dir", read_directory, false},
    {"read_file", read_file, false},
    {"read_text_file", read_text_file, false},
};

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
    if (command == "write_file") {
      write_file(app, call);
    } else if (command == "read_text_file_lines") {
      run_on_path(app, call, false, [lines = lines_](const fs::path& path, bool) -> Result<json> {
        auto id = lines->open(path);
        if (!id) return unexpected(std::move(id).error());
        return json(*id);
      });
    } else if (command == "read_text_file_lines_next") {
      next_line(app, call);
    } else {
      const auto* entry = std::find_if(std::begin(path_commands), std::end(path_commands),
                                       [&](const PathCommand& c) { return c.name == command; });
      if (entry == std::end(path_commands)) return false;
      run_on_path(app, call, entry->app_folders_only, entry->run);
    }
    return true;
  }

 private:
  using PathAction = std::function<Result<json>(const fs::path&, bool recursive)>;

  // The call's `path`, checked on a worker (resolving links touches the
  // disk), then the action there.
  void run_on_path(App& app, Invoke& call, bool app_folders_only, PathAction action) {
    auto path = string_arg(call, "path");
    if (!path) return call.resolver.reject(path.error());
    run(app, call, [this, app_folders_only, action = std::move(action), path = fs::path(*path),
                    recursive = recursive_option(call)]() -> Result<json> {
      const bool reachable =
          folders_.contains(path) || (!app_folders_only && chosen_->may_read(path));
      if (!reachable) return unexpected(forbidden_text(path));
      return action(path, recursive);
    });
  }

  // Answers [line, false] while there are lines and [null, true] at the end.
  void next_line(App& app, Invoke& call) {
    auto id = json_arg(call, "rid");
    if (!id) return call.resolver.reject(id.error());
    if (!(*id)->is_number_unsigned())
      return call.resolver.reject(invalid_arg_text(call.command, "rid", "expected a number"));
    run(app, call, [lines = lines_, id = (*id)->get<std::uint64_t>()]() -> Result<json> {
      auto line = lines->next(id);
      if (!line) return unexpected(std::move(line).error());
      return *line ? json::array({**line, false}) : json::array({nullptr, true});
    });
  }

  // The page's path and bytes as one JSON object: {path, data: [bytes]}.
  void write_file(App& app, Invoke& call) {
    if (std::holds_alternative<InvokeBytes>(call.payload)) {
      return call.resolver.reject(invalid_arg_text(
          call.command, "path", "a raw byte payload carries no path; send {path, data}"));
    }
    auto path = string_arg(call, "path");
    if (!path) return call.resolver.reject(path.error());
    auto bytes = bytes_arg(call, "data", "expected an array of bytes");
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
  std::shared_ptr<TextLineReaders> lines_ = std::make_shared<TextLineReaders>();
  std::shared_ptr<ChosenPaths> chosen_;
};

}  // namespace

std::unique_ptr<Plugin> fs_plugin() { return std::make_unique<FsPlugin>(); }

}  // namespace tavlora::host
