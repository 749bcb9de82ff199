/*
 * Fills the global type registry, beginning with the statics and the audio types and ending with
 * the two groups registered by their own functions.
 */
#include "services/register_types.h"

#include "platform/audio/audio_source.h"
#include "platform/templates/type_registry.h"
#include "services/ad_manager.h"
#include "services/ads_cover.h"
#include "services/android_tools.h"
#include "services/privacy_policy.h"
#include "services/services_statics.h"
#include "services/sound_manager.h"
#include "core/game_data.h"

void registerServiceTypes() {
  registerServicesStatics();
  vr::registerAudioTypes();
  auto& r = vr::TypeRegistry::global();
  r.add<clSoundManager>();
  r.add<clAdManager>();
  r.add<clAdsCover>();
  r.add<clPrivacyPolicy>();
  registerNewsServiceTypes();
  registerDevToolTypes();
  // A function pointer is stored, not its result, so no locale is asked for here.
  clGameData::pDeviceLocaleSource = &clAndroidTools::mDeviceLocale;
}
