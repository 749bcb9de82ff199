#include "platform/audio/clip_loader.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#define STB_VORBIS_HEADER_ONLY  // declarations only: the decoder lives in libstb
#include <stb/stb_vorbis.h>

#include "platform/base/log.h"

namespace vr {

namespace fs = std::filesystem;

namespace {

std::string lowerExtension(const fs::path& p) {
  std::string e = p.extension().string();
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char may hold for non-ASCII bytes.
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return e;
}

// Interleaved samples with more than two channels are averaged to mono.
std::vector<int16_t> downmixToMono(const int16_t* s, size_t frames, int channels) {
  std::vector<int16_t> out(frames);
  for (size_t f = 0; f < frames; ++f) {
    int sum = 0;
    for (int c = 0; c < channels; ++c) sum += s[f * channels + c];
    // The sum is kept in int, and an average of 16-bit values fits 16 bits again. Division drops
    // the fraction: 100, 200 and 301 give 200.
    out[f] = static_cast<int16_t>(sum / channels);
  }
  return out;
}

AudioClip decodeWav(const std::string& path, const std::string& name, std::string& error) {
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
    error = SDL_GetError();
    return {};
  }
  // Above two channels SDL mixes down to stereo here, while decodeOgg() goes down to mono.
  const int outChannels = spec.channels <= 2 ? spec.channels : 2;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, outChannels, spec.freq) < 0) {
    error = SDL_GetError();
    SDL_FreeWAV(buf);
    return {};
  }
  // SDL converts in place, so the buffer must hold the largest intermediate size, len * len_mult.
  // 8-bit input, for one, doubles in size when it becomes 16-bit.
  std::vector<Uint8> work(static_cast<size_t>(len) * std::max(cvt.len_mult, 1));
  if (len > 0) std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(len);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    error = SDL_GetError();
    return {};
  }
  // len_cvt is filled in by SDL_ConvertAudio, so when no conversion was needed the loaded length
  // counts.
  const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
  // Rounds down, so an odd trailing byte is dropped.
  std::vector<int16_t> samples(bytes / sizeof(int16_t));
  std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
  if (samples.empty()) {
    error = "no samples";
    return {};
  }
  return AudioClip::fromSamples(name, spec.freq, outChannels, std::move(samples));
}

AudioClip decodeOgg(const std::string& path, const std::string& name, std::string& error) {
  int channels = 0, rate = 0;
  short* out = nullptr;
  const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &out);
  // The decoder returns a negative count when it cannot open the file, and zero frames is reported
  // as its own error. out starts as null, so freeing it is harmless if nothing was allocated.
  if (frames <= 0 || !out || channels <= 0 || rate <= 0) {
    free(out);
    error = frames == 0 ? "no samples" : "not a readable Ogg Vorbis stream";
    return {};
  }
  std::vector<int16_t> samples;
  if (channels > 2) {
    samples = downmixToMono(out, static_cast<size_t>(frames), channels);
    channels = 1;
  } else {
    samples.assign(out, out + static_cast<size_t>(frames) * channels);
  }
  free(out);  // allocated by the decoder with malloc
  return AudioClip::fromSamples(name, rate, channels, std::move(samples));
}

// Reads the file and opens a decoder on it once, for its format and length; the clip keeps
// the bytes and each playing channel decodes them as it goes.
AudioClip openStreamedOgg(const std::string& path, const std::string& name, std::string& error) {
  std::vector<uint8_t> bytes;
  {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
      error = std::strerror(errno);
      return {};
    }
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (size > 0) {
      bytes.resize(static_cast<size_t>(size));
      // A short read empties the buffer, so it ends in the same error as an empty file below.
      if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    }
    std::fclose(f);
  }
  // The decoder takes its length as an int; the limit of 2^30 bytes keeps the cast below in range.
  if (bytes.empty() || bytes.size() > size_t(1) << 30) {
    error = "empty or unreadable file";
    return {};
  }
  int vorbisError = 0;
  stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &vorbisError, nullptr);
  if (!v) {
    error = "not a readable Ogg Vorbis stream";
    return {};
  }
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  const int64_t frames = stb_vorbis_stream_length_in_samples(v);
  // The decoder reads straight from bytes, so it is closed before they are moved into the clip.
  stb_vorbis_close(v);
  if (frames <= 0 || info.sample_rate <= 0 || info.channels <= 0) {
    error = "no samples";
    return {};
  }
  // More than two channels are mixed down to stereo by the decoder as it plays.
  const int channels = info.channels >= 2 ? 2 : 1;
  return AudioClip::streamedVorbis(name, static_cast<int>(info.sample_rate), channels, frames, std::move(bytes));
}

}  // namespace

AudioClip loadClipFile(const std::string& path, ClipStorage storage) {
  const fs::path p(path);
  const std::string ext = lowerExtension(p);
  const std::string name = p.stem().string();
  std::string error;
  AudioClip clip;
  if (ext == ".wav") {
    clip = decodeWav(path, name, error);
  } else if (ext == ".ogg") {
    clip = storage == ClipStorage::Streamed ? openStreamedOgg(path, name, error) : decodeOgg(path, name, error);
  } else {
    error = "unsupported file type (WAV and OGG are read)";
  }
  // An empty clip is the one sign of failure, whichever branch ran. The fallback text covers a
  // clip that came back empty without an error message.
  if (!clip) logLine("WARNING: audio clip " + path + " could not be loaded: " + (error.empty() ? "unknown error" : error));
  return clip;
}

std::vector<AudioClip> loadClipsFromFolder(const std::string& folder, ClipStorage storage) {
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string ext = lowerExtension(it->path());
    if (ext == ".wav" || ext == ".ogg") names.push_back(it->path().filename().string());
  }
  if (ec) {
    logLine("WARNING: audio folder " + folder + " could not be read: " + ec.message());
    return {};
  }
  std::sort(names.begin(), names.end());  // byte-wise: the list order is the sound id order
  // Names that all begin with their id ("04_Coin.wav") keep that id even when a file before
  // them is gone; otherwise the id is the place in the sorted list.
  auto idOf = [](const std::string& n) -> long {
    size_t digits = 0;
    while (digits < n.size() && digits < 6 && n[digits] >= '0' && n[digits] <= '9') ++digits;
    return digits > 0 && digits < n.size() && n[digits] == '_' ? std::stol(n.substr(0, digits)) : -1;
  };
  const bool numbered = !names.empty() && std::all_of(names.begin(), names.end(), [&](const std::string& n) {
    return idOf(n) >= 0 && idOf(n) < long(kMaxClipsPerFolder);
  });
  std::vector<AudioClip> clips;
  for (size_t i = 0; i < names.size(); ++i) {
    const size_t id = numbered ? size_t(idOf(names[i])) : i;
    if (id < clips.size()) {
      logLine("WARNING: audio folder " + folder + ": " + names[i] + " has the id of the clip before it; skipped");
      continue;
    }
    for (size_t gap = clips.size(); gap < id; ++gap)
      logLine("WARNING: audio folder " + folder + ": no clip for id " + std::to_string(gap) + "; it plays as silence");
    clips.resize(id);
    // A clip that fails to load keeps its slot, silent, so that every later id stays put.
    clips.push_back(loadClipFile((fs::path(folder) / names[i]).string(), storage));
  }
  return clips;
}

}  // namespace vr
