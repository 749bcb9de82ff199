#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/leak_suppressions.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A first start picks its language from the locale: every test (and every game it starts)
  // sees the same one, whatever the machine's.
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::setenv("LANG", "C.UTF-8", 1);
  return RUN_ALL_TESTS();
}
