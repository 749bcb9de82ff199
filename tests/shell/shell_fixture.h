#pragma once
// A real engine on the headless backend, with the shell types (and the core's below them)
// registered and the content folder as template root; shared state emptied around each test.
#include "shell/register_types.h"
#include "tests/core/core_fixture.h"

class ShellTest : public CoreTest {
 protected:
  void SetUp() override {
    registerShellTypes();
    CoreTest::SetUp();
  }
};
