/*
 * Loads layers and then settings from the data folder, passes the settings to the services and the
 * network probe, and registers the game's types last.
 */
#include "bench/support/game_setup.h"

#include <string>

#include "app/game_types.h"
#include "core/aux_functions.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/scene/layers.h"
#include "platform/settings/settings.h"
#include "services/service_settings.h"

namespace vrbench {

void setUpGameContent() {
  const std::string content = vr::Files::dataFolder();
  const std::string layersFile = content + "/Project/Layers.json";
  std::string error;
  // An absent file is skipped silently; one that fails to load is logged and set-up goes on.
  if (vr::Files::exists(layersFile) && !vr::Layers::loadFile(layersFile, error))
    vr::logLine("ERROR: layers file " + layersFile + ": " + error);
  vr::Settings settings;
  settings.loadDefaults(content + "/Project/Settings.json");
  clServiceSettings::mApply(settings);
  clAuxFunctions::mSetNetworkProbe(settings.get("connectivityProbeUrl"));
  registerGameTypes();
}

}  // namespace vrbench
