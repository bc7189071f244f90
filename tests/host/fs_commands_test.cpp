// The file-system commands on real files: what the user picked is all the
// page reaches, links and ".." are resolved before the check and the
// command acts on what was checked, the app's own folders stay out of
// reach, and line readers close at their end, with their page and past a
// cap.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "../api/temp_dir.h"
#include "host/plugins/fs_commands.h"
#include "host/plugins/resolved_path.h"

namespace tavlora::host {
namespace {

using api::testing_support::TempDir;
using nlohmann::json;
namespace fs = std::filesystem;

// Creates the parent folders first so a fixture can write a deep path in one call; binary mode
// keeps bytes such as "\r\n" and "\xff" exactly as given.
void write_text(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Reads the whole file in binary with no line-ending translation; a missing file gives an empty
// string because the stream fails at once.
std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Counts the entries of /proc/self/fd, so it works only on Linux. The iterator's own descriptor is
// counted in every call alike, so differences between two calls measure the readers opened or
// closed.
std::size_t open_descriptors() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

// A case with no expected path must fail. Missing trailing plain names are kept as written. A ".."
// after a missing component, a trailing empty name, a file used as a folder and a relative path
// are errors. For dlg/sub/../chosen.txt, sub is a link to elsewhere/inner, so ".." leads to
// elsewhere, giving elsewhere/chosen.txt, which does not exist.
TEST(ResolveLinks, ResolvesWhatExistsAndKeepsOnlyPlainNamesThatDoNot) {
  TempDir temp;
  const fs::path root = fs::canonical(temp.path());
  write_text(root / "dlg" / "chosen.txt", "");
  fs::create_directories(root / "elsewhere" / "inner");
  fs::create_directory_symlink(root / "elsewhere" / "inner", root / "dlg" / "sub");
  fs::create_symlink(root / "nothing", root / "dlg" / "dangling");

  const struct {
    fs::path path;
    std::optional<fs::path> resolved;  // nothing: an error
    bool exists;
  } cases[] = {
      {root / "dlg" / "chosen.txt", root / "dlg" / "chosen.txt", true},
      {root / "dlg" / "." / "chosen.txt", root / "dlg" / "chosen.txt", true},
      // The link first, then "..": where the system goes, not what the text says.
      {root / "dlg" / "sub" / ".." / "chosen.txt", root / "elsewhere" / "chosen.txt", false},
      {root / "dlg" / "sub", root / "elsewhere" / "inner", true},
      {root / "dlg" / "new" / "deeper", root / "dlg" / "new" / "deeper", false},
      {root / "dlg" / "dangling", root / "dlg" / "dangling", false},
      {root / "dlg" / "new" / ".." / "chosen.txt", std::nullopt, false},
      {root / "dlg" / "new" / "", std::nullopt, false},
      {root / "dlg" / "chosen.txt" / "x", std::nullopt, false},  // a file is no folder
      {"dlg/chosen.txt", std::nullopt, false},
  };
  for (const auto& c : cases) {
    const auto resolved = resolve_links(c.path);
    ASSERT_EQ(resolved.has_value(), c.resolved.has_value()) << c.path;
    // Both sides agree this case failed, which the ASSERT above guarantees, so there is no path or
    // existence flag to compare.
    if (!resolved) continue;
    EXPECT_EQ(resolved->path, *c.resolved) << c.path;
    EXPECT_EQ(resolved->exists, c.exists) << c.path;
  }
}

// A run in which the user saved to dlg/chosen.txt and dlg/new.csv, opened
// in.txt, and picked the folders picked/ and data/ (the XDG data home,
// where the app keeps the session's cookies).
class FsCommandsTest : public testing::Test {
 protected:
  // Builds the tree first, then records the picks. cookies.json is both saved to and inside the
  // picked data folder, so the tests show the app's own folders are refused even when the user
  // chose them.
  FsCommandsTest() {
    write_text(root / "dlg" / "chosen.txt", "old");
    write_text(root / "outside" / "chosen.txt", "outside");
    fs::create_directories(root / "outside" / "inner");
    fs::create_directory_symlink(root / "outside" / "inner", root / "dlg" / "sub");
    write_text(root / "in.txt", "input");
    write_text(root / "picked" / "notes.txt", "one\r\n\nthird \xff\nlast");
    fs::create_directory_symlink(root / "outside", root / "picked" / "out");
    ::mkfifo((root / "picked" / "pipe").c_str(), 0600);
    write_text(app_data / "cookies.json", R"([{"name":"sessionid","value":"secret"}])");
    write_text(root / "config" / "org.tavlora.desktop" / ".window-state.json", "{}");

    chosen->add_saved(root / "dlg" / "chosen.txt");
    chosen->add_saved(root / "dlg" / "new.csv");
    chosen->add_saved(app_data / "cookies.json");
    chosen->add_opened(root / "in.txt");
    chosen->add_opened_folder(root / "picked");
    chosen->add_opened_folder(root / "data");
  }

  // prepare checks the call against the scopes and returns either an error or a work function.
  // Calling that work function at once merges both stages into one result, as a caller would see
  // it.
  Result<json> run(FsCommands& on, std::string command, json args,
                   std::string page = "main") {
    Invoke call;
    call.command = std::move(command);
    call.payload = json::parse(args.dump());  // as the bridge reads it: numbers unsigned
    call.window_label = call.webview_label = std::move(page);
    auto work = on.prepare(call, scopes);
    if (!work) return unexpected(std::move(work).error());
    return (*work)();
  }
  Result<json> run(std::string command, json args) {
    return run(commands, std::move(command), std::move(args));
  }
  // The third argument caps how many line readers may be open. It shares chosen, so the fixture's
  // picks apply to the limited instance too.
  FsCommands with_limit(std::size_t limit) { return FsCommands(folders(), chosen, limit); }

  // Data, config and cache all sit under root, so the app's folders (data/org.tavlora.desktop,
  // config/org.tavlora.desktop) lie inside the temporary tree.
  AppFolders folders() const {
    return AppFolders::of("org.tavlora.desktop", root / "data", root / "config", root / "cache");
  }

  TempDir temp;
  // canonical so that expected paths compare equal to resolved ones even when the temporary folder
  // itself lies behind a link.
  const fs::path root = fs::canonical(temp.path());
  const fs::path app_data = root / "data" / "org.tavlora.desktop";
  std::shared_ptr<ChosenPaths> chosen = std::make_shared<ChosenPaths>();
  // Members initialise in declaration order, so root and chosen are ready when folders() and this
  // member are built.
  FsCommands commands{folders(), chosen};
  // Empty by default; TheAccessTablesScopesDenyButNeverAdd fills it from an authority before its
  // calls.
  CommandScopes<FsScope> scopes;  // each call's
};

// A refusal names the path as the caller sent it, not the resolved one.
std::string forbidden(const fs::path& path) { return "forbidden path: " + path.string(); }

// Each case expects either a JSON answer or one exact error. read_file returns bytes as numbers
// ("old" is 111, 108, 100). read_text_file turns the invalid byte \xff into the replacement
// character's bytes \xef\xbf\xbd. exists gives false rather than a refusal for a missing name
// below a picked folder. A FIFO is refused as not a regular file. Opened files and files below
// picked folders are read-only.
TEST_F(FsCommandsTest, ReachOnlyWhatTheUserPickedAndNeverTheAppsOwnFolders) {
  const auto notes = root / "picked" / "notes.txt";
  const struct {
    const char* name;
    const char* command;
    json args;
    std::optional<json> resolves;
    std::string rejects;
  } cases[] = {
      {"the session's cookies, in a picked folder and saved to", "read_text_file",
       {{"path", app_data / "cookies.json"}}, {}, forbidden(app_data / "cookies.json")},
      {"the app's data folder", "read_dir", {{"path", app_data}}, {}, forbidden(app_data)},
      {"the window state", "read_file",
       {{"path", root / "config" / "org.tavlora.desktop" / ".window-state.json"}}, {},
       forbidden(root / "config" / "org.tavlora.desktop" / ".window-state.json")},
      {"the cookies by a way round", "exists",
       {{"path", root / "picked" / ".." / "data" / "org.tavlora.desktop"}}, {},
       forbidden(root / "picked" / ".." / "data" / "org.tavlora.desktop")},
      {"a file nobody picked", "read_text_file", {{"path", "/etc/hostname"}}, {},
       forbidden("/etc/hostname")},
      {"a relative path", "exists", {{"path", "picked/notes.txt"}}, {}, forbidden("picked/notes.txt")},
      {"an opened file", "read_text_file", {{"path", root / "in.txt"}}, json("input"), ""},
      {"a saved file", "read_file", {{"path", root / "dlg" / "chosen.txt"}},
       json({111, 108, 100}), ""},
      {"below a picked folder", "read_text_file", {{"path", notes}},
       json("one\r\n\nthird \xef\xbf\xbd\nlast"), ""},
      {"a picked folder", "exists", {{"path", root / "picked"}}, json(true), ""},
      {"nothing there yet below a picked folder", "exists",
       {{"path", root / "picked" / "later.txt"}}, json(false), ""},
      {"a link out of a picked folder", "read_text_file",
       {{"path", root / "picked" / "out" / "chosen.txt"}}, {},
       forbidden(root / "picked" / "out" / "chosen.txt")},
      {"a way out of a picked folder", "read_dir", {{"path", root / "picked" / ".."}}, {},
       forbidden(root / "picked" / "..")},
      {"a missing file below a picked folder", "read_text_file",
       {{"path", root / "picked" / "later.txt"}}, {},
       "cannot read " + (root / "picked" / "later.txt").string() + ": No such file or directory"},
      {"a FIFO is not read, and does not block", "read_text_file",
       {{"path", root / "picked" / "pipe"}}, {},
       "cannot read " + (root / "picked" / "pipe").string() + ": not a regular file"},
      {"a folder outside the picked ones", "mkdir", {{"path", root / "dlg" / "made"}}, {},
       forbidden(root / "dlg" / "made")},
      {"an opened file is not written", "write_file", {{"path", root / "in.txt"}, {"data", {1}}},
       {}, forbidden(root / "in.txt")},
      {"nor a file below a picked folder", "write_file", {{"path", notes}, {"data", {1}}}, {},
       forbidden(notes)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto answer = run(c.command, c.args);
    if (c.resolves) {
      ASSERT_TRUE(answer) << answer.error();
      EXPECT_EQ(*answer, *c.resolves);
    } else {
      ASSERT_FALSE(answer) << answer->dump();
      EXPECT_EQ(answer.error(), c.rejects);
    }
  }
  // Neither refused write changed its file.
  EXPECT_EQ(read_text(root / "in.txt"), "input");
  EXPECT_EQ(read_text(notes), "one\r\n\nthird \xff\nlast");
}

// The system stops reading a path at its first NUL: with one, every command
// refuses the call as it arrives, before any work is made of it.
TEST_F(FsCommandsTest, APathHoldingANulIsRefusedAsItArrives) {
  using namespace std::string_literals;
  // Cut at the NUL, read_cut is notes.txt, which may be read; the whole text, with its traversal
  // to in.txt, is refused. write_cut is a saved file followed by a NUL.
  const std::string read_cut = (root / "picked" / "notes.txt").string() + "\0/../../in.txt"s;
  const std::string write_cut = (root / "dlg" / "chosen.txt").string() + "\0"s;
  const struct {
    const char* command;
    json args;
  } cases[] = {
      {"exists", {{"path", read_cut}}},
      {"mkdir", {{"path", read_cut}, {"options", {{"recursive", true}}}}},
      {"read_dir", {{"path", read_cut}}},
      {"read_file", {{"path", read_cut}}},
      {"read_text_file", {{"path", read_cut}}},
      {"read_text_file_lines", {{"path", read_cut}}},
      {"write_file", {{"path", write_cut}, {"data", {104, 105}}}},
      {"write_file", {{"path", write_cut}, {"data", "not bytes"}}},
  };
  // A limit of one, so the final open proves that none of the refused line-reader calls kept a
  // slot.
  auto limited = with_limit(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + (" " + c.args.dump()));
    Invoke call;
    call.command = c.command;
    call.payload = c.args;
    call.window_label = call.webview_label = "main";
    // prepare is called directly with empty scopes; the refusal comes from prepare, so no work
    // function exists to run.
    const auto work = limited.prepare(call, {});
    ASSERT_FALSE(work);
    // The error echoes the whole string, NUL and tail included.
    EXPECT_EQ(work.error(), "forbidden path: " + c.args["path"].get<std::string>());
  }
  EXPECT_EQ(read_text(root / "dlg" / "chosen.txt"), "old");
  EXPECT_TRUE(run(limited, "read_text_file_lines", {{"path", root / "picked" / "notes.txt"}}))
      << "a refused call keeps no reader";
}

// The scopes the access table gives a call, taken through the authority as
// the plugin takes them: the plugin's global scope and the command scope
// that the admitting row names. What they deny is refused even where the
// user picked it, compared as the system resolves it; what they allow adds
// nothing.
TEST_F(FsCommandsTest, TheAccessTablesScopesDenyButNeverAdd) {
  // The global denial names alias, a link to picked, so the test shows denials are compared after
  // links are resolved.
  fs::create_directory_symlink(root / "picked", root / "alias");
  ResolvedAccessTable table;
  table.allowed_table["plugin:fs|read_text_file"] = {
      ResolvedCommand{3, {*GlobPattern::compile("main")}, {}, LocalContext{}}};
  table.global_scopes["fs"] =
      ResolvedScope{{json((root / "outside").string() + "/**")}, {json((root / "alias").string() + "/**")}};
  table.command_scopes[3] = ResolvedScope{{}, {json{{"path", (root / "dlg").string() + "/*"}}}};
  const RuntimeAuthority authority({}, std::move(table));
  const auto rows =
      authority.resolve_access("plugin:fs|read_text_file", "main", "main", own_front_end);
  // Stored in the fixture's scopes so that run passes them to prepare for every case below.
  scopes = authority.scopes_of<FsScope>("fs", rows, FsScope::decode);
  ASSERT_TRUE(scopes.global);
  ASSERT_EQ(scopes.command.size(), 1u);

  const auto notes = root / "picked" / "notes.txt";
  const struct {
    const char* name;
    fs::path path;
    std::optional<json> resolves;
  } cases[] = {
      {"below a picked folder that a denial names by a link", notes, {}},
      {"the picked folder itself", root / "picked", json(true)},
      {"in the folder whose entries the command scope denies", root / "dlg" / "chosen.txt", {}},
      {"an opened file nothing denies", root / "in.txt", json(true)},
      {"where a scope allows but nobody picked", root / "outside" / "chosen.txt", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto answer = run("exists", {{"path", c.path}});
    if (c.resolves) {
      ASSERT_TRUE(answer) << answer.error();
      EXPECT_EQ(*answer, *c.resolves);
    } else {
      ASSERT_FALSE(answer) << answer->dump();
      EXPECT_EQ(answer.error(), forbidden(c.path));
    }
  }
  // The authority keeps what it decoded for the next call.
  EXPECT_EQ(authority.scopes_of<FsScope>("fs", rows, FsScope::decode).global, scopes.global);

  // A denial in a form the plugin cannot read (here a base-directory
  // variable) denies every path; empty lists, the program's, deny none.
  EXPECT_TRUE(FsScope::decode(ResolvedScope{{}, {json("$APPDATA/**")}}).denies(root / "in.txt"));
  EXPECT_FALSE(FsScope::decode(ResolvedScope{}).denies(root / "in.txt"));
}

// Every write must land on the checked, resolved path: through the link it is refused, and neither
// target file changes.
TEST_F(FsCommandsTest, WritesGoWhereTheCheckLookedNotWhereALinkLeads) {
  // dlg/sub leads to outside/inner, so dlg/sub/.. is outside/, not dlg/.
  const auto through_link = root / "dlg" / "sub" / ".." / "chosen.txt";
  auto refused = run("write_file", {{"path", through_link}, {"data", {104, 105}}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), forbidden(through_link));
  EXPECT_EQ(read_text(root / "outside" / "chosen.txt"), "outside");
  EXPECT_EQ(read_text(root / "dlg" / "chosen.txt"), "old");

  // cookies.json was saved to, but it lies in the app's data folder, so the write is refused and
  // the file keeps its content.
  refused = run("write_file", {{"path", app_data / "cookies.json"}, {"data", {91, 93}}});
  EXPECT_FALSE(refused);
  EXPECT_NE(read_text(app_data / "cookies.json"), "[]");

  // "." is resolved, so this is the saved dlg/chosen.txt and it now reads "hi" (104, 105). An
  // empty array creates new.csv as an empty file.
  ASSERT_TRUE(run("write_file", {{"path", root / "dlg" / "." / "chosen.txt"}, {"data", {104, 105}}}));
  EXPECT_EQ(read_text(root / "dlg" / "chosen.txt"), "hi");
  ASSERT_TRUE(run("write_file", {{"path", root / "dlg" / "new.csv"}, {"data", json::array()}}));
  EXPECT_TRUE(fs::is_regular_file(root / "dlg" / "new.csv"));

  // A folder made below a pick, then a file in it is still not writable.
  ASSERT_TRUE(run("mkdir", {{"path", root / "picked" / "a" / "b"}, {"options", {{"recursive", true}}}}));
  EXPECT_TRUE(fs::is_directory(root / "picked" / "a" / "b"));
  // Without recursive, making a folder that already exists fails with a "cannot create" error for
  // that path.
  const auto made_twice = run("mkdir", {{"path", root / "picked" / "a"}});
  ASSERT_FALSE(made_twice);
  EXPECT_NE(made_twice.error().find("cannot create " + (root / "picked" / "a").string()),
            std::string::npos)
      << made_twice.error();
  // picked/out links to outside, so a folder made through it is refused and nothing appears there.
  EXPECT_FALSE(run("mkdir", {{"path", root / "picked" / "out" / "x"}}));
  EXPECT_FALSE(fs::exists(root / "outside" / "x"));
}

TEST_F(FsCommandsTest, LineReadersGiveEachLineThenCloseAtTheEnd) {
  // Each open returns a distinct id for a separate reader on the same file.
  const auto opened = run("read_text_file_lines", {{"path", root / "picked" / "notes.txt"}});
  ASSERT_TRUE(opened) << opened.error();
  const json id = *opened;
  const auto other = run("read_text_file_lines", {{"path", root / "picked" / "notes.txt"}});
  ASSERT_TRUE(other);
  EXPECT_NE(*other, id);

  std::vector<json> lines;
  for (int i = 0; i < 10; ++i) {
    auto line = run("read_text_file_lines_next", {{"rid", id}});
    ASSERT_TRUE(line) << line.error();
    lines.push_back(*line);
    // Each answer is [line, done], and [null, true] marks the end. The bound of ten stops the loop
    // if the end never comes. Lines split at "\n" with the "\r" of "one\r" dropped.
    if ((*line)[1] == true) break;
  }
  EXPECT_EQ(lines, (std::vector<json>{{"one", false},
                                      {"", false},
                                      {"third \xef\xbf\xbd", false},
                                      {"last", false},
                                      {nullptr, true}}));
  // Reaching the end closed the reader, so its id is no longer known.
  const auto closed = run("read_text_file_lines_next", {{"rid", id}});
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error(), "no open text file " + id.dump());
  // Each reader keeps its own place, and belongs to the page that opened it.
  EXPECT_EQ(run("read_text_file_lines_next", {{"rid", *other}}).value(), json({"one", false}));
  // The same id asked for from another page label is refused.
  EXPECT_FALSE(run(commands, "read_text_file_lines_next", {{"rid", *other}}, "other"));

  // A missing file, a FIFO and an unpicked path all fail to open.
  for (const auto& path : {root / "picked" / "missing.txt", root / "picked" / "pipe",
                           root / "outside" / "chosen.txt"})
    EXPECT_FALSE(run("read_text_file_lines", {{"path", path}})) << path;
}

// The cap of three is shared across pages. Failed opens take no slot, reading to the end frees
// one, and page_gone closes a page's readers along with their file descriptors.
TEST_F(FsCommandsTest, LineReadersAreCappedAndCloseWithTheirPage) {
  const auto notes = root / "picked" / "notes.txt";
  const std::size_t before = open_descriptors();
  auto limited = with_limit(3);
  std::vector<json> ids;
  for (int i = 0; i < 3; ++i) {
    auto id = run(limited, "read_text_file_lines", {{"path", notes}});
    ASSERT_TRUE(id) << id.error();
    ids.push_back(*id);
  }
  const auto past_cap = run(limited, "read_text_file_lines", {{"path", notes}});
  ASSERT_FALSE(past_cap);
  EXPECT_EQ(past_cap.error(),
            "too many text files open line by line (at most 3); read one to its end first");
  // Failed opens and refusals keep no place.
  EXPECT_FALSE(run(limited, "read_text_file_lines", {{"path", "/etc/hostname"}}));
  // Three descriptors for three readers; the past-cap and refused opens added none.
  EXPECT_EQ(open_descriptors(), before + 3);

  // Four lines and then the end marker take five calls, which closes ids[0] and frees its slot.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(run(limited, "read_text_file_lines_next", {{"rid", ids[0]}}));
  ASSERT_TRUE(run(limited, "read_text_file_lines", {{"path", notes}}));  // the end made room

  EXPECT_FALSE(run(limited, "read_text_file_lines", {{"path", notes}}, "other")) << "one cap for all";
  // Closes main's three open readers, ids[1], ids[2] and the one opened after the end, and the
  // descriptor count returns to where it started.
  limited.page_gone("main");
  EXPECT_EQ(open_descriptors(), before);
  EXPECT_FALSE(run(limited, "read_text_file_lines_next", {{"rid", ids[1]}}));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(run(limited, "read_text_file_lines", {{"path", notes}}, "other"));
  // The three readers of "other" stay open, so their descriptors remain.
  limited.page_gone("main");  // another page's readers stay
  EXPECT_EQ(open_descriptors(), before + 3);
}

// prepare succeeds while the page is live, then the page goes before the work runs. The work must
// refuse to keep the file it opened, close it, and leave the single slot free for the next open.
TEST_F(FsCommandsTest, AReaderOpenedAsItsPageGoesIsClosed) {
  auto limited = with_limit(1);
  Invoke call;
  call.command = "read_text_file_lines";
  call.payload = json{{"path", root / "picked" / "notes.txt"}};
  call.window_label = call.webview_label = "main";
  auto work = limited.prepare(call, {});
  ASSERT_TRUE(work);
  limited.page_gone("main");  // before the worker opened the file
  const std::size_t before = open_descriptors();
  const auto opened = (*work)();
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "the page that opened the file is gone");
  EXPECT_EQ(open_descriptors(), before);
  EXPECT_TRUE(run(limited, "read_text_file_lines", {{"path", root / "picked" / "notes.txt"}}));
}

}  // namespace
}  // namespace tavlora::host
