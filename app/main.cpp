// The velocrun executable: reads the command line, sets up the platform services, builds the
// engine, loads the start scene and runs the loop. See command_line.h for the options.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/autoplay.h"
#include "app/game_types.h"
#include "app/race_tracker.h"
#include "app/run_summary.h"
#include "app/seeded_clock.h"
#include "app/start_scene.h"
#include "platform/base/content_folder.h"
#include "platform/base/files.h"
#include "platform/base/leak_suppressions.h"
#include "platform/base/log.h"
#include "platform/base/platform_id.h"
#include "platform/input/input_recorder.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/loop/engine.h"
#include "platform/render/screenshot.h"
#include "platform/scene/layers.h"
#include "platform/settings/settings.h"
#include "platform/video/video_player_component.h"
#include "platform/window/windowed.h"
#include "race/director/maestro.h"
#include "services/dev_tools/dev_settings.h"
#include "services/game_center.h"
#include "services/service_settings.h"
#include "core/aux_functions.h"
#include "core/fatal_stop.h"

namespace {

std::atomic<bool> gSignalled{false};
extern "C" void onSignal(int) { gSignalled = true; }

// Ends the loop after the frame in which SIGINT or SIGTERM arrived, so the summary still prints.
class QuitOnSignal final : public vr::EngineSystem {
 public:
  explicit QuitOnSignal(vr::Engine& e) : engine_(e) {}
  void frameEnd() override {
    if (gSignalled) engine_.requestQuit();
  }

 private:
  vr::Engine& engine_;
};

int usageError(const std::string& message) {
  std::fprintf(stderr, "velocrun: %s\n%s", message.c_str(), vr::usageText().c_str());
  return 2;
}

int fail(const std::string& message) {
  vr::logLine("velocrun: " + message);
  return 2;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Screenshot pairs are taken out first; the rest is the ordinary command line.
  std::vector<std::string> raw(argv + 1, argv + argc);
  std::vector<vr::ScheduledShot> shots;
  std::string shotError;
  if (!vr::parseScreenshotArgs(raw, shots, shotError)) return usageError(shotError);
  std::vector<std::string_view> args(raw.begin(), raw.end());
  vr::ParsedCommandLine parsed = vr::parseCommandLine(args);
  if (!parsed.ok()) return usageError(parsed.error);
  const vr::CommandLine& o = parsed.options;
  if (o.help || o.version) {
    std::fputs((o.help ? vr::usageText() : vr::versionText()).c_str(), stdout);
    return 0;
  }

  vr::logcfg::setVerbose(o.verbose);
  if (!o.logFile.empty() && !vr::logcfg::setFile(o.logFile))
    return fail("cannot open log file '" + o.logFile + "'");
  vr::Platform::select(o.platform);
  if (!o.saveDir.empty()) vr::Files::setSaveFolder(o.saveDir);
  // The whole log of every run also lands in the save folder, whatever the terminal shows.
  {
    std::string path, error;
    if (!vr::logcfg::startRunLog(vr::Files::saveFolder(), path, error))
      vr::logLine("WARNING: no log file in the save folder: " + error);
  }
  vr::logLine("velocrun: starting");
  if (!o.contentDir.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(o.contentDir, ec))
      return fail("content folder '" + o.contentDir + "' does not exist");
    vr::Files::setDataFolder(o.contentDir);
  } else if (std::string where = vr::missingContentNote(); !where.empty()) {
    vr::logLine("velocrun: " + where);
    return 3;
  }
  const std::string content = vr::Files::dataFolder();

  vr::ScriptedInput script;
  if (!o.inputScript.empty()) {
    std::string error;
    if (!script.loadFile(o.inputScript, error)) return fail(error);
  }

  std::string layersFile = content + "/Project/Layers.json";
  if (vr::Files::exists(layersFile)) {
    std::string error;
    if (!vr::Layers::loadFile(layersFile, error))
      vr::logLine("ERROR: layers file " + layersFile + ": " + error);
  }

  // Addresses and keys: the shipped defaults, then the player's file, the environment
  // (VELOCRUN_<KEY>) and --set, each over the one before.
  vr::Settings settings;
  settings.loadDefaults(content + "/Project/Settings.json");
  settings.loadUser(vr::Files::saveFolder() + "/settings.json");
  for (const std::string& pair : o.settings) settings.applyOverride(pair);
  for (const std::string& key : settings.unknownOverrides())
    vr::logLine("WARNING: --set " + key + ": no such setting (known: " + joined(settings.knownKeys()) + ")");
  clServiceSettings::mApply(settings);
  clGameCenterWrapper::mApplySettings(settings);
  clMaestro::mApplySettings(settings);
  clDevToolSettings::mApply(settings);
  clAuxFunctions::mSetNetworkProbe(settings.get("connectivityProbeUrl"));

  vr::EngineConfig config;
  config.headless = true;
  config.fixedDt = o.dt;
  config.contentDir = content;
  vr::Engine engine(config);
  // A window that cannot open leaves the engine headless (one ERROR line says why).
  if (!o.headless) {
    vr::WindowOptions window;
    window.stateFile = vr::Files::saveFolder() + "/window.json";  // size and fullscreen kept for the next run
    vr::installWindowedRendering(engine, window);
  }
  vr::scheduleScreenshots(engine, shots);
  engine.addSystem(std::make_unique<QuitOnSignal>(engine));
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);

  if (o.seed) {
    engine.addSystem(std::make_unique<vr::SeededClock>(*o.seed));
    // A seeded run repeats frame for frame: the stage video is ready when first asked about.
    vr::VideoPlayerComponent::setBlockingPreparation(true);
  }
  if (!o.inputScript.empty()) {
    auto* input = engine.system<vr::InputSystem>();
    if (!input) return fail("no input system to replay '" + o.inputScript + "'");
    input->addSource(std::make_unique<vr::ScriptedInput>(std::move(script)));
  }
  // The autoplay taps the pages' buttons itself; a replayed script carries the taps it recorded.
  if (!o.autoplay.empty()) {
    auto* input = engine.system<vr::InputSystem>();
    if (!input) return fail("no input system for the autoplay");
    input->addSource(std::make_unique<clAutoplay>(clAutoplay::modeNamed(o.autoplay)));
  }
  std::unique_ptr<vr::InputRecorder> recorder;
  if (!o.recordFile.empty()) recorder = std::make_unique<vr::InputRecorder>();
  auto& races = engine.addSystem(std::make_unique<clRaceTracker>(engine, o.races));

  registerGameTypes();
  vr::loadStartScene("Scenes/Start");

  auto t0 = std::chrono::steady_clock::now();
  // With screenshots asked for and no frame count, stop after the last one.
  int64_t frames = o.frames;
  if (frames < 0 && !shots.empty()) frames = vr::lastScreenshotFrame(shots) + 1;
  engine.run(frames);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (const vr::ScheduledShot& shot : vr::missedScreenshots(shots, int64_t(vr::Time::frameCount())))
    vr::logLine("WARNING: screenshot " + shot.path + " not taken: the run stopped after " +
                std::to_string(vr::Time::frameCount()) + " frames, before frame " + std::to_string(shot.frame));
  if (recorder) {
    std::string error;
    if (!recorder->writeFile(o.recordFile, error)) vr::logLine("ERROR: --record: " + error);
  }

  if (o.summary) {
    vr::RunSummary s;
    s.frames = int64_t(vr::Time::frameCount());
    s.seconds = vr::Time::unscaledTime();
    s.wallSeconds = wall;
    vr::addFrameTimes(s, engine.frameMillis(), engine.workMillis());
    s.peakRssMb = vr::peakRssMb();
    s.anonRssMb = vr::anonRssMb();
    s.platform = o.platform.editor ? "editor" : vr::Platform::name(o.platform.kind);
    s.headless = engine.backend().headless();
    races.fill(s);
    std::printf("%s\n", vr::toJson(s).c_str());
    std::fflush(stdout);
  }
  vr::logLine("velocrun: stopped after " + std::to_string(vr::Time::frameCount()) + " frames");
  // 3: the game stopped itself on a missing or broken part of the installation (logged).
  return clFatalStop::mStopped() ? 3 : 0;
}
