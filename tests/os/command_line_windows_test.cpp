// The command line as the seam gives it, split by Windows' rules from the
// one line a process is started with: blanks, quotes, backslashes and
// UTF-8, as the child started with that line writes them down.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "os/utf16.h"

namespace tavlora::os {
namespace {

std::wstring own_program() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

// Starts the program with `arguments` after its quoted name and waits for
// it to end.
void run_child(const std::wstring& arguments, const std::filesystem::path& written_to) {
  ASSERT_TRUE(SetEnvironmentVariableW(utf16_from_utf8(write_command_line_variable).c_str(),
                                      written_to.wstring().c_str()));
  std::wstring line = L"\"" + own_program() + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &child);
  SetEnvironmentVariableW(utf16_from_utf8(write_command_line_variable).c_str(), nullptr);
  ASSERT_TRUE(started) << GetLastError();
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  ASSERT_EQ(code, 0u);
}

TEST(CommandLine, IsSplitByWindowsRules) {
  const struct {
    const wchar_t* line;
    std::vector<std::string> arguments;
  } cases[] = {
      {LR"(plain "with blanks" "say \"hi\"" "" ünïcödé✓)",
       {"plain", "with blanks", "say \"hi\"", "", "ünïcödé✓"}},
      {LR"(C:\dir\ "C:\dir name\\" a"b c"d \\\"x)",
       {R"(C:\dir\)", R"(C:\dir name\)", "ab cd", R"(\"x)"}},
  };
  const auto file = command_line_file();
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8_from_utf16(c.line));
    std::filesystem::remove(file);
    run_child(c.line, file);
    std::vector<std::string> expected = {utf8_from_utf16(own_program())};
    expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(written_arguments(file), expected);
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace tavlora::os
