#include "host/platform.h"

#include <string>

#include <gdk/gdk.h>
#include <glib.h>

#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>
#endif

namespace tavlora::host {

void set_process_identity(std::string_view identifier) {
  const std::string id(identifier);
#ifdef _WIN32
  // A failure leaves the default grouping; start-up goes on.
  const int size = MultiByteToWideChar(CP_UTF8, 0, id.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, id.c_str(), -1, wide.data(), size);
  SetCurrentProcessExplicitAppUserModelID(wide.c_str());
#endif
  g_set_prgname(id.c_str());
  gdk_set_program_class(id.c_str());
}

std::optional<std::filesystem::path> roaming_data_dir() {
#ifdef _WIN32
  PWSTR path = nullptr;
  std::optional<std::filesystem::path> folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path)))
    folder = std::filesystem::path(path);
  CoTaskMemFree(path);
  return folder;
#else
  const char* data_home = g_get_user_data_dir();
  if (!data_home || !*data_home) return std::nullopt;
  return std::filesystem::path(data_home);
#endif
}

}  // namespace tavlora::host
