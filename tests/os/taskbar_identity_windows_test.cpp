// The identifier becomes the process's AppUserModelID. Wine answers the
// getter with E_NOTIMPL, so the setter's result is what shows it.
#include <gtest/gtest.h>

#include "os/taskbar_identity.h"

namespace tavlora::os {
namespace {

TEST(TaskbarIdentity, TheIdentifierIsTaken) {
  EXPECT_TRUE(set_taskbar_identity("org.tavlora.desktop"));
}

}  // namespace
}  // namespace tavlora::os
