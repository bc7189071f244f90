/*
 * Splits the process's command line with CommandLineToArgvW and converts each argument to UTF-8;
 * the array is freed with LocalFree, and a failed split gives an empty list.
 */
#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "os/command_line.h"
#include "os/utf16.h"

namespace tavlora::os {
namespace {

struct LocalRelease {
  void operator()(LPWSTR* memory) const { LocalFree(memory); }
};

}  // namespace

std::vector<std::string> command_line() {
  int count = 0;
  const std::unique_ptr<LPWSTR, LocalRelease> arguments(
      CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<std::string> line;
  for (int i = 0; arguments && i < count; ++i) line.push_back(utf8_from_utf16(arguments.get()[i]));
  return line;
}

}  // namespace tavlora::os
