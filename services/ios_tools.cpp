/*
 * Answers haptic requests from the profile's vibration switch and passes notifications on only
 * when running on iOS, where the receiving function has an empty body.
 */
#include "services/ios_tools.h"

#include "platform/base/platform_id.h"
#include "progress/profile_manager.h"
#include "core/game_refs.h"

// The strength is ignored; without a profile manager the answer is false, as with vibration off.
bool clIOSTools::Impact(ImpactFeedback) {
  const clProfileManager* profile = clGameRefs::pProfileManager.get();
  return profile && profile->mGetVibration();
}

void clToolsWrapper::mAddNotification(const std::string& aTitle, const std::string& aBody,
                                      const std::string& aCancelLabel, const std::string& aFirstLabel,
                                      const std::string& aSecondLabel) {
  if (vr::Platform::kind() == vr::PlatformKind::IOS)
    clIOSTools::mAddNotification(aTitle, aBody, aCancelLabel, aFirstLabel, aSecondLabel);
}
