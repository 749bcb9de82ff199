#include <gtest/gtest.h>

#include "platform/base/files.h"
#include "platform/base/leak_suppressions.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A test program lives in the build tree below the game, so it is told where the content is.
  vr::Files::setDataFolder(VR_CONTENT_DIR);
  return RUN_ALL_TESTS();
}
