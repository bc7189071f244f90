// A thread's name as Windows keeps it, in UTF-16.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "os/thread_name.h"

namespace tavlora::os {
namespace {

// MinGW's headers do not declare it.
std::wstring shown_name() {
  using GetThreadDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  const auto get_description = reinterpret_cast<GetThreadDescription>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
  PWSTR name = nullptr;
  if (!get_description || FAILED(get_description(GetCurrentThread(), &name))) return L"(none)";
  std::wstring shown = name;
  LocalFree(name);
  return shown;
}

TEST(ThreadName, IsWhatWindowsShows) {
  std::thread([] {
    name_this_thread("tavlora-network");
    EXPECT_EQ(shown_name(), L"tavlora-network");
    name_this_thread("tavlora-wörker");
    EXPECT_EQ(shown_name(), L"tavlora-w\u00f6rker");
  }).join();
}

}  // namespace
}  // namespace tavlora::os
