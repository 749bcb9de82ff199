// The committed clips are the synthesiser's output for the committed descriptions: the stamp
// written at generation must agree with the sources and with every clip file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "tools/synth/source_stamp.h"

namespace {

namespace fs = std::filesystem;

// Digests and stamp paths are relative to these two folders: clips live under the content folder,
// the stamp and the sources under the synthesiser's.
const fs::path kContent = VR_CONTENT_DIR;
const fs::path kSynth = fs::path(VR_SOURCE_DIR) / "tools" / "synth";
constexpr const char* kRegenerate = "run: cmake --build <build-dir> --target sounds";

// EXPECT, not ASSERT, because a function that returns a value cannot use a fatal assertion. If the
// stamp cannot be read the test is marked failed, but the caller still goes on with whatever the
// stamp holds.
vr_synth::Stamp LoadStamp() {
  vr_synth::Stamp stamp;
  EXPECT_TRUE(vr_synth::ReadStamp(kSynth / vr_synth::kStampFileName, stamp));
  return stamp;
}

TEST(GeneratedSounds, StampMatchesTheSources) {
  EXPECT_EQ(LoadStamp().sources, vr_synth::SourcesDigest(kSynth))
      << "a description or the synthesiser changed since the clips were made; " << kRegenerate;
}

TEST(GeneratedSounds, EveryClipOnDiskIsStampedAndUnchanged) {
  const vr_synth::Stamp stamp = LoadStamp();
  // Both sides are built as sets of "Sounds/name" or "Musics/name" strings, so the order in which
  // the directory is walked does not matter and a difference names the exact file. Subfolders are
  // not entered.
  std::set<std::string> onDisk;
  for (const char* folder : {"Sounds", "Musics"}) {
    for (const auto& e : fs::directory_iterator(kContent / folder)) {
      if (e.is_regular_file()) onDisk.insert(std::string(folder) + "/" + e.path().filename().string());
    }
  }
  std::set<std::string> stamped;
  for (const auto& [path, digest] : stamp.clips) stamped.insert(path);
  // A stray clip would shift every sound id after it.
  EXPECT_EQ(onDisk, stamped);
  for (const auto& [path, digest] : stamp.clips) {
    if (!fs::exists(kContent / path)) continue;  // reported above
    EXPECT_EQ(vr_synth::FileDigest(kContent / path), digest) << path << " was edited; " << kRegenerate;
  }
}

// The digest must notice every change that could change the output, and only those.
TEST(GeneratedSounds, SourcesDigestFollowsInputsOnly) {
  // The folder name is fixed, so leftovers must go first: the fatal check in the loop below
  // returns before the final cleanup and would leave files that change the next run's digest.
  const fs::path dir = fs::temp_directory_path() / "vr_synth_digest_test";
  fs::remove_all(dir);
  fs::create_directories(dir / "sounds");
  // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
  // before the next digest is taken.
  auto write = [&](const std::string& rel, const std::string& body) {
    std::ofstream(dir / rel, std::ios::binary | std::ios::trunc) << body;
  };
  write("render.cpp", "int x;");
  write("sounds/00_a.txt", "sound 00_A");
  const std::string base = vr_synth::SourcesDigest(dir);

  // `undo` must restore exactly what `change` altered, as all cases share one folder and one base
  // digest.
  struct Case {
    const char* what;
    std::function<void()> change, undo;
    bool changes;
  };
  const Case cases[] = {
      {"edited description", [&] { write("sounds/00_a.txt", "sound 00_B"); },
       [&] { write("sounds/00_a.txt", "sound 00_A"); }, true},
      {"renamed description", [&] { fs::rename(dir / "sounds/00_a.txt", dir / "sounds/01_a.txt"); },
       [&] { fs::rename(dir / "sounds/01_a.txt", dir / "sounds/00_a.txt"); }, true},
      {"new description", [&] { write("sounds/01_b.txt", ""); },
       [&] { fs::remove(dir / "sounds/01_b.txt"); }, true},
      {"edited code", [&] { write("render.cpp", "int y;"); }, [&] { write("render.cpp", "int x;"); },
       true},
      {"stamp rewritten", [&] { write(vr_synth::kStampFileName, "sources 00"); },
       [&] { fs::remove(dir / vr_synth::kStampFileName); }, false},
      {"rendered clip beside the sources", [&] { write("sounds/00_a.wav", "RIFF"); },
       [&] { fs::remove(dir / "sounds/00_a.wav"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_EQ(vr_synth::SourcesDigest(dir) != base, c.changes);
    c.undo();
    // Fatal, because a digest that does not return to the base would make the cases after it
    // compare against the wrong starting point.
    ASSERT_EQ(vr_synth::SourcesDigest(dir), base);
  }
  fs::remove_all(dir);
}

}  // namespace
