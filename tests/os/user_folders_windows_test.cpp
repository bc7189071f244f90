// The user's folders are the ones Windows names: the roaming and local
// application-data folders of the user, as its environment gives them too.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "os/user_folders.h"

namespace tavlora::os {
namespace {

std::filesystem::path from_environment(const wchar_t* name) {
  std::wstring value(GetEnvironmentVariableW(name, nullptr, 0), L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
  return value;
}

TEST(UserFolders, AreTheUsersRoamingAndLocalApplicationDataFolders) {
  const auto roaming = from_environment(L"APPDATA");
  const auto local = from_environment(L"LOCALAPPDATA");
  ASSERT_FALSE(roaming.empty());
  ASSERT_FALSE(local.empty());
  EXPECT_EQ(roaming_data_folder(), roaming);
  const UserFolders folders = user_folders();
  EXPECT_EQ(folders.data, roaming);
  EXPECT_EQ(folders.config, roaming);
  EXPECT_EQ(folders.cache, local);
}

// As the API state makes its folder: the identifier as one more component,
// made with its parents, where the environment says it is.
TEST(UserFolders, TheAppsFolderIsTheRoamingOneJoinedWithTheIdentifier) {
  const auto folder = roaming_data_folder().value() / "org.tavlora.desktop";
  EXPECT_EQ(folder.wstring(), from_environment(L"APPDATA").wstring() + L"\\org.tavlora.desktop");
  std::filesystem::create_directories(folder);
  const DWORD attributes = GetFileAttributesW(
      (from_environment(L"APPDATA").wstring() + L"\\org.tavlora.desktop").c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace
}  // namespace tavlora::os
