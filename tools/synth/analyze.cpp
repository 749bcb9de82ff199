// `synth analyze`: loads the generated clips the way the game does and prints one row each.
#include "tools/synth/analyze.h"

#include <cstdio>
#include <filesystem>

#include "platform/audio/clip_loader.h"
#include "tools/synth/clip_analysis.h"

namespace vr_synth {
namespace {

// The column widths repeat those of the row format in PrintRow, so the two have to change
// together.
void PrintHeader() {
  std::printf("%-3s %-22s %7s %6s %6s %7s %6s %5s %6s %6s %7s %6s\n", "#", "clip", "sec", "peak",
              "rms", "dc%", "centr", "tonal", "atk", "tail", "edge%", "seam");
}

// Seam column: step ratio / level change in dB for loops, "-" for one-shot clips.
void PrintRow(size_t index, const vr::AudioClip& clip, bool loop) {
  // The loop flag is passed on because AnalyzeClip fills the seam fields only for looping clips.
  const ClipReport r = AnalyzeClip(clip.samples(), clip.channels(), clip.frequency(), loop);
  char seam[32] = "-";
  if (loop) std::snprintf(seam, sizeof(seam), "%.2f/%+.1fdB", r.seamStep, r.seamLevelDb);
  // The offset and edge values are fractions of full scale; multiplying by 100 turns 0.005 into
  // the 0.500 shown under a percent heading.
  std::printf("%-3zu %-22s %7.3f %6.1f %6.1f %7.3f %6.0f %5.2f %6.3f %6.3f %7.3f %s\n", index,
              clip.name().c_str(), r.seconds, r.peakDb, r.rmsDb, 100.0 * r.dcOffset, r.centroidHz,
              r.tonality, r.attackSec, r.tailSec, 100.0 * r.edge, seam);
}

}  // namespace

int AnalyzeContent(const std::string& contentDir) {
  const std::filesystem::path root(contentDir);
  // The folder decides how a clip is measured: those in Sounds count as one-shots, those in Musics
  // as loops with a seam. Row numbers restart at 0 for each folder.
  const auto sounds = vr::loadClipsFromFolder((root / "Sounds").string());
  const auto musics = vr::loadClipsFromFolder((root / "Musics").string());
  std::printf("sec: length; peak, rms: dBFS; dc%%: mean of the worst channel; centr: spectral\n"
              "centroid in Hz; tonal: power share in spectral peaks; atk: time to the peak; tail:\n"
              "silence at the end; edge%%: first/last sample; seam: jump over p99.9 step / level\n");
  PrintHeader();
  for (size_t i = 0; i < sounds.size(); ++i) PrintRow(i, sounds[i], false);
  for (size_t i = 0; i < musics.size(); ++i) PrintRow(i, musics[i], true);
  // Checked after printing, so when just one folder is empty the rows of the other still appear
  // before the failing return value.
  if (sounds.empty() || musics.empty()) {
    std::fprintf(stderr, "synth: no clips under %s\n", contentDir.c_str());
    return 1;
  }
  return 0;
}

}  // namespace vr_synth
