/*
 * Runs the registered GoogleTest tests and returns their result as exit code.
 */
#include <gtest/gtest.h>

#include "platform/base/leak_suppressions.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
