/*
 * Keeps a named list of reset callbacks, each tagged with a lifetime, and runs either those with a
 * matching tag or the whole list, in the order the names were first registered.
 */
#include "core/session_statics.h"

#include <algorithm>

namespace {
struct stGroup {
  std::string name;
  enStaticsLife life;
  std::function<void()> reset;
};
std::vector<stGroup>& groups() {
  // Built on first use, so a registration made during another file's static initialisation still
  // finds a live vector.
  static std::vector<stGroup> g;
  return g;
}
}  // namespace

void clSessionStatics::mRegister(const std::string& aName, enStaticsLife aLife, std::function<void()> aReset) {
  auto& g = groups();
  auto it = std::find_if(g.begin(), g.end(), [&](const stGroup& x) { return x.name == aName; });
  if (it != g.end()) {
    it->life = aLife;
    it->reset = std::move(aReset);
  } else {
    g.push_back({aName, aLife, std::move(aReset)});
  }
}

void clSessionStatics::mReset(enStaticsLife aLife) {
  // A reset must not register a new group: push_back could move the vector under this loop.
  for (const stGroup& x : groups())
    if (x.life == aLife && x.reset) x.reset();
}

void clSessionStatics::mResetAll() {
  for (const stGroup& x : groups())
    if (x.reset) x.reset();
}

std::vector<std::string> clSessionStatics::mNames(enStaticsLife aLife) {
  std::vector<std::string> names;
  for (const stGroup& x : groups())
    if (x.life == aLife) names.push_back(x.name);
  return names;
}
