// Command line of the synthesiser. See usage() for the commands.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <thread>
#include <sched.h>
#include <unistd.h>

#include "platform/audio/clip_loader.h"
#include "tools/synth/analyze.h"
#include "tools/synth/clip_analysis.h"
#include "tools/synth/source_stamp.h"
#include "tools/synth/synth.h"

namespace fs = std::filesystem;
using namespace vr_synth;

namespace {

int Usage() {
  std::cerr << "usage:\n"
               "  synth generate <synth-dir> <content-dir>  render sounds/*.txt to Sounds/*.wav and\n"
               "                                            music/*.txt to Musics/*.ogg, write the stamp;\n"
               "                                            nothing when the stamp is still current\n"
               "  synth render <description.txt> <out.wav>  one description to a WAV\n"
               "  synth analyze <content-dir>               measure every clip as the game loads it\n"
               "  synth digest <synth-dir>                  print the digest of the sources\n";
  return 2;
}

std::vector<fs::path> Descriptions(const fs::path& dir) {
  std::vector<fs::path> out;
  if (!fs::is_directory(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file() && e.path().extension() == ".txt") out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

Description Load(const fs::path& file) {
  return ParseDescription(ReadWholeFile(file), file.filename().string());
}

std::string Quote(const fs::path& p) {
  std::string s = "'";
  for (char c : p.string()) s += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return s + "'";
}

void EncodeOgg(const std::vector<float>& stereo, const fs::path& out) {
  fs::path tmp = fs::temp_directory_path() /
                 ("vr_synth_" + std::to_string(::getpid()) + "_" + out.stem().string() + ".wav");
  WriteWav(tmp.string(), stereo, 2);
  // -R: sox's fixed random seed, so the stream serial number and thus the file are reproducible.
  std::string cmd = "sox -R -D -q " + Quote(tmp) + " -C 3 " + Quote(out);
  int rc = std::system(cmd.c_str());
  fs::remove(tmp);
  if (rc != 0) throw SynthError("sox failed (" + std::to_string(rc) + "): " + cmd);
}

// One line of the generation log for a rendered clip.
std::string FormatMeasure(const std::string& name, const std::vector<float>& samples,
                          int channels, bool loop) {
  const ClipReport m = AnalyzeClip(samples, channels, kSampleRate, loop);
  char line[160];
  std::snprintf(line, sizeof(line), "%-24s %7.3f s  peak %6.1f dBFS  rms %6.1f dBFS  centroid %6.0f Hz\n",
                name.c_str(), m.seconds, m.peakDb, m.rmsDb, m.centroidHz);
  return line;
}

// The encoder must keep the loop exactly as long as rendered, or the seam gets a gap.
void CheckEncodedLength(const fs::path& file, size_t frames) {
  const vr::AudioClip clip = vr::loadClipFile(file.string());
  if (!clip || clip.sampleCount() != static_cast<int64_t>(frames)) {
    throw SynthError(file.string() + ": decodes to " + std::to_string(clip.sampleCount()) +
                     " frames instead of " + std::to_string(frames));
  }
}

// Removes clips of a kind that no description produces any more.
void RemoveStale(const fs::path& dir, const std::string& ext, const std::set<std::string>& keep) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file() && e.path().extension() == ext &&
        !keep.count(e.path().filename().string())) {
      std::cout << "removing stale " << e.path() << "\n";
      fs::remove(e.path());
    }
  }
}

// True when the stamp names the current sources and exactly the clips on disk, unchanged.
bool UpToDate(const fs::path& synthDir, const fs::path& contentDir) {
  Stamp stamp;
  if (!ReadStamp(synthDir / kStampFileName, stamp) || stamp.sources != SourcesDigest(synthDir)) {
    return false;
  }
  size_t files = 0;
  for (const char* folder : {"Sounds", "Musics"}) {
    if (!fs::is_directory(contentDir / folder)) return false;
    for (const auto& e : fs::directory_iterator(contentDir / folder)) {
      if (!e.is_regular_file()) continue;
      ++files;
      auto it = stamp.clips.find(std::string(folder) + "/" + e.path().filename().string());
      if (it == stamp.clips.end() || FileDigest(e.path()) != it->second) return false;
    }
  }
  return files == stamp.clips.size();
}

// Cores this process may run on (honours taskset and container limits).
unsigned UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

// One clip to make: a parsed description and where its file goes.
struct Job {
  Description desc;
  fs::path out;
  std::string rel;  // content-relative path in the stamp
  std::string line, digest;
  std::exception_ptr error;
};

void Run(Job& job) {
  try {
    if (job.desc.isSong) {
      std::vector<float> stereo = RenderSong(job.desc.song);
      EncodeOgg(stereo, job.out);
      CheckEncodedLength(job.out, stereo.size() / 2);
      job.line = FormatMeasure(job.desc.song.name, stereo, 2, true);
    } else {
      std::vector<float> mono = RenderSound(job.desc.sound);
      WriteWav(job.out.string(), mono, 1);
      job.line = FormatMeasure(job.desc.sound.name, mono, 1, false);
    }
    job.digest = FileDigest(job.out);
  } catch (...) {
    job.error = std::current_exception();
  }
}

// Parses every description of `kind` ("sounds" or "music") into jobs, checking names.
void AddJobs(const fs::path& synthDir, const fs::path& contentDir, bool songs,
             std::vector<Job>& jobs, std::set<std::string>& names) {
  for (const fs::path& file : Descriptions(synthDir / (songs ? "music" : "sounds"))) {
    Job job;
    job.desc = Load(file);
    if (job.desc.isSong != songs) {
      throw SynthError(file.string() + (songs ? ": a song starts with 'song NAME'"
                                              : ": songs belong in music/"));
    }
    const std::string fileName =
        songs ? job.desc.song.name + ".ogg" : job.desc.sound.name + ".wav";
    if (!names.insert(fileName).second) throw SynthError("two descriptions make " + fileName);
    job.rel = std::string(songs ? "Musics/" : "Sounds/") + fileName;
    job.out = contentDir / job.rel;
    jobs.push_back(std::move(job));
  }
}

int Generate(const fs::path& synthDir, const fs::path& contentDir) {
  if (UpToDate(synthDir, contentDir)) {
    std::cout << "sounds and music are up to date with their sources\n";
    return 0;
  }
  const auto t0 = std::chrono::steady_clock::now();
  fs::create_directories(contentDir / "Sounds");
  fs::create_directories(contentDir / "Musics");
  std::vector<Job> jobs;
  std::set<std::string> oggs, wavs;
  // Songs first: they take longest, so the workers finish together.
  AddJobs(synthDir, contentDir, true, jobs, oggs);
  AddJobs(synthDir, contentDir, false, jobs, wavs);

  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i; (i = next.fetch_add(1)) < jobs.size();) Run(jobs[i]);
  };
  const unsigned threads = std::clamp(UsableCores(), 1u, 8u);
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();

  std::map<std::string, std::string> clips;  // content-relative path -> digest
  for (Job& job : jobs) {
    if (job.error) std::rethrow_exception(job.error);
    clips[job.rel] = job.digest;
  }
  for (size_t i = oggs.size(); i < jobs.size(); ++i) std::cout << jobs[i].line;
  for (size_t i = 0; i < oggs.size(); ++i) std::cout << jobs[i].line;
  RemoveStale(contentDir / "Sounds", ".wav", wavs);
  RemoveStale(contentDir / "Musics", ".ogg", oggs);

  std::ofstream stamp(synthDir / kStampFileName, std::ios::trunc);
  stamp << "# Written by the synth's `sounds` build target; the content test compares it with the\n"
           "# sources and the clips. Do not edit by hand: change a description and regenerate.\n";
  stamp << "sources " << SourcesDigest(synthDir) << "\n";
  for (const auto& [path, digest] : clips) stamp << path << " " << digest << "\n";
  if (!stamp) throw SynthError("cannot write the stamp");

  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("generated %zu sounds and %zu songs in %.2f s on %u threads\n", wavs.size(),
              oggs.size(), secs, threads);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string(argv[1]) == "generate") return Generate(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "render") {
      Description d = Load(argv[2]);
      if (d.isSong) {
        std::vector<float> stereo = RenderSong(d.song);
        WriteWav(argv[3], stereo, 2);
        std::cout << FormatMeasure(d.song.name, stereo, 2, true);
      } else {
        std::vector<float> mono = RenderSound(d.sound);
        WriteWav(argv[3], mono, 1);
        std::cout << FormatMeasure(d.sound.name, mono, 1, false);
      }
      return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "analyze") return AnalyzeContent(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "digest") {
      std::cout << SourcesDigest(argv[2]) << "\n";
      return 0;
    }
  } catch (const std::exception& e) {
    std::cerr << "synth: " << e.what() << "\n";
    return 1;
  }
  return Usage();
}
