#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/files.h"
#include "platform/base/leak_suppressions.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A test program lives in the build tree below the game, so it is told where the content is.
  vr::Files::setDataFolder(VR_CONTENT_DIR);
  // A first start picks its language from the locale: every test (and every game it starts)
  // sees the same one, whatever the machine's.
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::setenv("LANG", "C.UTF-8", 1);
  return RUN_ALL_TESTS();
}
