#pragma once
// Building one stage: check its keyframes and its race, render the drive, encode the video
// and write the template and the stamp into the Stages/ folder of the content folder given
// (the build's own, never the source tree's).
#include <string>

namespace stagebuild {

struct BuildOptions {
  std::string contentDir;  // the game's content folder: the start scene is read, Stages/ written
  std::string sourceDir;   // the builder's sources, for the stamp
  int width = 384, height = 512, supersample = 2;
  int threads = 0;         // 0: one per core
  int crf = 20;
  std::string preset = "medium";
  bool force = false;      // render even when the stamp says the outputs are current
};

// Everything that must hold before a stage is worth rendering: the keyframes reproduce the
// camera, holding wins the race, coasting loses it, the bots start between the markers.
// Prints what it measured; false when a check failed.
bool checkStage(const std::string& descPath, const BuildOptions& o);

// Builds the stage unless its stamp is current. Returns the process exit code.
int buildStage(const std::string& descPath, const BuildOptions& o);

// Renders the picture at video time `t` into a PNG, for looking at frames while authoring.
int renderStill(const std::string& descPath, const BuildOptions& o, double t, const std::string& pngPath);

}  // namespace stagebuild
