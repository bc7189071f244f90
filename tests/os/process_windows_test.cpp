// Which processes exist, as Windows sees them, and the open-file limit,
// which Windows does not have.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

#include "os/process.h"

namespace tavlora::os {
namespace {

TEST(Processes, ThisAndARunningOneExistAnEndedOneDoesNot) {
  EXPECT_TRUE(process_exists(this_process_id()));

  // A child that never runs: started suspended, then ended.
  std::wstring line = L"cmd.exe";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                             nullptr, nullptr, &startup, &child))
      << GetLastError();
  EXPECT_NE(child.dwProcessId, static_cast<DWORD>(this_process_id()));
  EXPECT_TRUE(process_exists(child.dwProcessId));
  TerminateProcess(child.hProcess, 0);
  WaitForSingleObject(child.hProcess, INFINITE);
  // Its handle is still held, so no other process has taken its id yet.
  EXPECT_FALSE(process_exists(child.dwProcessId));
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);

  for (const std::int64_t none :
       {std::int64_t{0}, std::int64_t{-4}, std::int64_t{std::numeric_limits<DWORD>::max()} + 1})
    EXPECT_FALSE(process_exists(none)) << none;
}

TEST(Processes, RaisingTheOpenFileLimitChangesNothing) {
  const int stdio_files = _getmaxstdio();
  raise_open_file_limit();
  EXPECT_EQ(_getmaxstdio(), stdio_files);
}

}  // namespace
}  // namespace tavlora::os
