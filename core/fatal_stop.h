#pragma once
// Stops the game on a fault of the installation (a template the flow cannot do without is
// missing or does not load): one log line naming what is missing, then the loop ends after the
// current frame. The app reads mStopped() to exit with a non-zero code.
#include <string>
#include <string_view>

class clFatalStop {
 public:
  // Logs "ERROR: " + aMessage + " - the game cannot go on and stops." and asks the running
  // engine to quit after this frame. Only the first stop is logged; later ones are ignored.
  static void mStop(std::string_view aMessage);
  // Whether a stop was asked for in this process (since the last mClear).
  static bool mStopped() { return sStopped; }
  // The message of the first stop, without the "ERROR: " prefix.
  static const std::string& mReason() { return sReason; }
  // Forgets the stop (tests).
  static void mClear();

 private:
  static inline bool sStopped = false;
  static inline std::string sReason;
};
