/*
 * Splits each file-system command into two steps. A Prepare function reads and checks the
 * arguments on the calling thread, then returns a Work closure that does every disk access later,
 * on whichever thread runs it. Each closure holds a shared, immutable Rules snapshot of the app
 * folders, the picks and the call's scopes, and passes every path through reach, so the check and
 * the act use the same resolved path. Line reading keeps state across calls in one
 * TextLineReaders, shared by all calls, keyed by web view and cleared by page_gone.
 */
#include "host/plugins/fs_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <system_error>

#include "host/command_args.h"
#include "host/plugins/resolved_path.h"
#include "support/utf8.h"
#include "support/whole_file.h"

namespace tavlora::host {

// What one call may reach.
struct FsCommands::Rules {
  AppFolders app_folders;
  // Shared with the dialog plugin and read only when the work runs, so picks made after prepare
  // still count.
  std::shared_ptr<ChosenPaths> chosen;
  CommandScopes<FsScope> scopes;

  bool denied_by_scopes(const std::filesystem::path& resolved) const {
    // A denial by the global scope or by any command scope is enough to refuse. Scopes never grant
    // access here.
    if (scopes.global && scopes.global->denies(resolved)) return true;
    return std::any_of(scopes.command.begin(), scopes.command.end(),
                       [&](const auto& scope) { return scope->denies(resolved); });
  }
};

namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using Rules = FsCommands::Rules;
using Work = FsCommands::Work;

std::string forbidden_text(const std::string& path) { return "forbidden path: " + path; }

std::string failure_text(std::string_view what, const std::string& path, std::string_view reason) {
  return std::string(what) + " " + path + ": " + std::string(reason);
}

// The path resolved, when the page may use it so; the resolution touches
// the disk, so this runs on a worker.
Result<ResolvedPath> reach(const Rules& rules, const std::string& path, PathUse use) {
  // The checks run in this order: failed resolution, app folder, scope denial, then pick. Each
  // failure gives the same text, naming the path as the page sent it, so the reply does not show
  // which check refused.
  auto resolved = resolve_links(path);
  if (!resolved || rules.app_folders.contains(resolved->path) ||
      rules.denied_by_scopes(resolved->path) || !rules.chosen->allows(resolved->path, use))
    return unexpected(forbidden_text(path));
  // Callers act on resolved->path rather than on the page's text.
  return resolved;
}

// Reads want the thing there; a missing tail is not opened, so a link made
// there in the meantime is never followed.
Result<ResolvedPath> reach_existing(const Rules& rules, const std::string& path) {
  auto resolved = reach(rules, path, PathUse::read);
  // A missing target can pass reach, for instance below a picked folder. Reads then fail with the
  // system's text for ENOENT instead of trying to open it.
  if (resolved && !resolved->exists)
    return unexpected(failure_text("cannot read", path, std::strerror(ENOENT)));
  return resolved;
}

Result<std::string> read_bytes(const Rules& rules, const std::string& path) {
  auto resolved = reach_existing(rules, path);
  if (!resolved) return unexpected(std::move(resolved).error());
  auto bytes = read_whole_file(resolved->path);
  if (!bytes) return unexpected(failure_text("cannot read", path, bytes.error().reason()));
  return std::move(*bytes);
}

bool recursive_option(const Invoke& call) {
  const auto* args = std::get_if<json>(&call.payload);
  if (!args || !args->is_object()) return false;
  const auto options = args->find("options");
  // Unlike the dialog options, "recursive" is read only from an "options" object, never from the
  // top-level arguments.
  if (options == args->end() || !options->is_object()) return false;
  const auto found = options->find("recursive");
  return found != options->end() && found->is_boolean() && found->get<bool>();
}

Result<json> directory_entries(const fs::path& folder, const std::string& path) {
  json entries = json::array();
  std::error_code error;
  // Iteration stops at the first error. The entries gathered so far are then discarded and the
  // call fails.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // Errors from the per-entry type tests are ignored, so an entry whose type cannot be read
    // reports false instead of failing the whole listing.
    std::error_code ignored;
    entries.push_back({{"name", it->path().filename().string()},
                       {"isDirectory", it->is_directory(ignored)},
                       {"isFile", it->is_regular_file(ignored)},
                       {"isSymlink", it->is_symlink(ignored)}});
  }
  if (error) return unexpected(failure_text("cannot read", path, error.message()));
  return entries;
}

// The system reads a path only up to its first NUL: a path holding one would
// be checked as one thing and opened as another, so it goes no further.
Result<std::string> path_arg(const Invoke& call) {
  auto path = string_arg(call, "path");
  // This check runs before any other look at the path, so a NUL gets the same forbidden text as a
  // refused path.
  if (path && path->find('\0') != std::string::npos) return unexpected(forbidden_text(*path));
  return path;
}

// Each command reads its arguments and returns its work.
using Prepare = Result<Work> (*)(const std::shared_ptr<const Rules>&,
                                 const std::shared_ptr<TextLineReaders>&, const Invoke&);

// The work of a command whose one argument is `path`.
template <class Act>
Result<Work> on_path(const std::shared_ptr<const Rules>& rules, const Invoke& call, Act act) {
  auto path = path_arg(call);
  if (!path) return unexpected(std::move(path).error());
  // The path is copied into the closure, and the rules pointer keeps the snapshot alive until the
  // work has run.
  return Work([rules, path = std::move(*path), act] { return act(*rules, path); });
}

Result<Work> exists(const std::shared_ptr<const Rules>& shared_rules,
                    const std::shared_ptr<TextLineReaders>&, const Invoke& call) {
  return on_path(shared_rules, call, [](const Rules& rules, const std::string& path) -> Result<json> {
    auto resolved = reach(rules, path, PathUse::read);
    if (!resolved) return unexpected(std::move(resolved).error());
    // An allowed path answers true or false. A refused path fails instead of answering false, so
    // the page cannot probe outside its picks.
    return json(resolved->exists);
  });
}

Result<Work> make_directory(const std::shared_ptr<const Rules>& shared_rules,
                            const std::shared_ptr<TextLineReaders>&, const Invoke& call) {
  // The option is read while preparing, not when the work runs.
  const bool recursive = recursive_option(call);
  const auto make = [recursive](const Rules& rules, const std::string& path) -> Result<json> {
    // Making a folder needs the target to be inside a picked folder; picked files and saved paths
    // do not count.
    auto resolved = reach(rules, path, PathUse::make_folder);
    if (!resolved) return unexpected(std::move(resolved).error());
    std::error_code error;
    // create_directories returns false when the folder already exists, and forcing true lets a
    // recursive mkdir succeed on an existing folder. A plain mkdir of an existing folder returns
    // false without an error and then gets file_exists below.
    const bool made = recursive ? (fs::create_directories(resolved->path, error), true)
                                : fs::create_directory(resolved->path, error);
    if (!error && !made) error = std::make_error_code(std::errc::file_exists);
    if (error) return unexpected(failure_text("cannot create", path, error.message()));
    return json();
  };
  return on_path(shared_rules, call, make);
}

Result<Work> read_directory(const std::shared_ptr<const Rules>& shared_rules,
                            const std::shared_ptr<TextLineReaders>&, const Invoke& call) {
  return on_path(shared_rules, call, [](const Rules& rules, const std::string& path) -> Result<json> {
    auto resolved = reach_existing(rules, path);
    if (!resolved) return unexpected(std::move(resolved).error());
    return directory_entries(resolved->path, path);
  });
}

Result<Work> read_file(const std::shared_ptr<const Rules>& shared_rules,
                       const std::shared_ptr<TextLineReaders>&, const Invoke& call) {
  return on_path(shared_rules, call, [](const Rules& rules, const std::string& path) -> Result<json> {
    auto bytes = read_bytes(rules, path);
    if (!bytes) return unexpected(std::move(bytes).error());
    // The bytes answer as a JSON array with one number per byte, so "AB" gives [65, 66].
    return json(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
  });
}

Result<Work> read_text_file(const std::shared_ptr<const Rules>& shared_rules,
                            const std::shared_ptr<TextLineReaders>&, const Invoke& call) {
  return on_path(shared_rules, call, [](const Rules& rules, const std::string& path) -> Result<json> {
    auto bytes = read_bytes(rules, path);
    if (!bytes) return unexpected(std::move(bytes).error());
    // The text is decoded lossily, so invalid UTF-8 does not fail the call.
    return json(decode_utf8_lossy(*bytes));
  });
}

// Answers the reader's number; the page then asks for its lines.
Result<Work> open_lines(const std::shared_ptr<const Rules>& rules,
                        const std::shared_ptr<TextLineReaders>& lines, const Invoke& call) {
  auto path = path_arg(call);
  if (!path) return unexpected(std::move(path).error());
  // The reader number is reserved while preparing, under the page's label, so a refused
  // reservation fails the call before any work is queued.
  auto id = lines->reserve(call.webview_label);
  if (!id) return unexpected(std::move(id).error());
  return Work([rules, lines, path = std::move(*path), id = *id]() -> Result<json> {
    auto resolved = reach_existing(*rules, path);
    if (!resolved) {
      // Released so that a failed resolution does not keep a reserved number.
      lines->release(id);
      return unexpected(std::move(resolved).error());
    }
    auto fd = open_regular_file(resolved->path);
    if (!fd) {
      // Released here for the same reason when the file cannot be opened.
      lines->release(id);
      return unexpected(failure_text("cannot read", path, fd.error().reason()));
    }
    if (auto attached = lines->attach(id, *fd); !attached)
      return unexpected(std::move(attached).error());
    return json(id);
  });
}

// Answers [line, false] while there are lines and [null, true] at the end.
Result<Work> next_line(const std::shared_ptr<const Rules>&,
                       const std::shared_ptr<TextLineReaders>& lines, const Invoke& call) {
  auto id = json_arg(call, "rid");
  if (!id) return unexpected(std::move(id).error());
  // "rid" must be a non-negative integer JSON number. A negative, fractional or text value is
  // rejected before any work is queued.
  if (!(*id)->is_number_unsigned())
    return unexpected(invalid_arg_text(call.command, "rid", "expected a number"));
  // The page label is captured and passed to next along with the id.
  return Work([lines, id = (*id)->get<std::uint64_t>(), page = call.webview_label]() -> Result<json> {
    auto line = lines->next(id, page);
    if (!line) return unexpected(std::move(line).error());
    // An empty optional marks the end. For a file with lines "a" and "b", the calls answer ["a",
    // false], then ["b", false], then [null, true].
    return *line ? json::array({**line, false}) : json::array({nullptr, true});
  });
}

// The page's path and bytes as one JSON object: {path, data: [bytes]}.
Result<Work> write_file(const std::shared_ptr<const Rules>& rules,
                        const std::shared_ptr<TextLineReaders>&, const Invoke& call) {
  // A raw byte payload is refused outright, because the path must travel with the bytes in one
  // JSON object.
  if (std::holds_alternative<InvokeBytes>(call.payload)) {
    return unexpected(invalid_arg_text(call.command, "path",
                                       "a raw byte payload carries no path; send {path, data}"));
  }
  auto path = path_arg(call);
  if (!path) return unexpected(std::move(path).error());
  auto bytes = bytes_arg(call, "data", "expected an array of bytes");
  if (!bytes) return unexpected(std::move(bytes).error());
  return Work([rules, path = std::move(*path), bytes = std::move(*bytes)]() -> Result<json> {
    // Write is checked against saved paths only, and at work time, so it uses the picks as they
    // stand then.
    auto resolved = reach(*rules, path, PathUse::write);
    if (!resolved) return unexpected(std::move(resolved).error());
    // The byte vector is viewed as characters without copying; the view lives only while the
    // closure's bytes do.
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (auto written = replace_whole_file(resolved->path, content); !written)
      return unexpected(failure_text("cannot write", path, written.error().reason()));
    return json();
  });
}

struct Command {
  std::string_view name;
  Prepare prepare;
};
// Command names as the page sends them after "plugin:fs|". For example, "plugin:fs|read_dir"
// reaches read_directory, and both handles and prepare look commands up here.
constexpr Command commands[] = {
    {"exists", exists},
    {"mkdir", make_directory},
    {"read_dir", read_directory},
    {"read_file", read_file},
    {"read_text_file", read_text_file},
    {"read_text_file_lines", open_lines},
    {"read_text_file_lines_next", next_line},
    {"write_file", write_file},
};

const Command* find_command(std::string_view name) {
  const auto* found = std::find_if(std::begin(commands), std::end(commands),
                                   [&](const Command& c) { return c.name == name; });
  // A linear search over the eight entries, giving nullptr for any other name.
  return found == std::end(commands) ? nullptr : found;
}

}  // namespace

FsCommands::FsCommands(AppFolders app_folders, std::shared_ptr<ChosenPaths> chosen,
                       std::size_t line_reader_limit)
    : app_folders_(std::move(app_folders)),
      chosen_(std::move(chosen)),
      lines_(std::make_shared<TextLineReaders>(line_reader_limit)) {}

bool FsCommands::handles(std::string_view command) { return find_command(command) != nullptr; }

Result<FsCommands::Work> FsCommands::prepare(const Invoke& call, CommandScopes<FsScope> scopes) {
  // A fresh Rules for each call binds that call's scopes. The app folders are copied into it,
  // while the picks stay shared.
  const auto rules = std::make_shared<const Rules>(Rules{app_folders_, chosen_, std::move(scopes)});
  return find_command(call.command)->prepare(rules, lines_, call);
}

// Drops the line readers kept for that web view.
void FsCommands::page_gone(std::string_view webview_label) { lines_->close_page(webview_label); }

}  // namespace tavlora::host
