#pragma once
// One registry of the game's class-wide (static) values. Each folder registers its classes'
// statics once at start-up (from its registerXxxTypes), each group with how long it lives;
// the game manager's reset sequence empties the groups whose life ends there, and tests
// empty every group around each case, as a fresh process would have them.
#include <functional>
#include <string>
#include <vector>

enum class enStaticsLife {
  Race,     // back to the defaults after each race, before the next race engine is made
  Menus,    // back to the defaults on each return to the menus (main menu or shop)
  Process,  // kept for the whole run; only a new process (or a test case) starts them again
};

class clSessionStatics {
 public:
  // Adds a group, or replaces the one of the same name (registration may run more than once).
  static void mRegister(const std::string& aName, enStaticsLife aLife, std::function<void()> aReset);
  // Runs the resets of every group of that life, in registration order. Main thread.
  static void mReset(enStaticsLife aLife);
  // Runs every group's reset, whatever its life (a fresh process; tests).
  static void mResetAll();
  // The names of the groups of that life, in registration order.
  static std::vector<std::string> mNames(enStaticsLife aLife);
};
