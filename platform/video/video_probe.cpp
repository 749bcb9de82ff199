/*
 * Judges a video file by quick file system checks first and by really opening it in the decoder
 * second, giving a worded reason for a refusal. videoPlays() does both on each call, while
 * probeVideo() repeats the file checks but reuses the decoder's verdict as long as the file looks
 * unchanged.
 */
#include "platform/video/video_probe.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "platform/video/video_decoder.h"

namespace vr {
namespace {

struct Answer {
  // No file has size -1, so a newly made entry never matches and its first question always reaches
  // the decoder.
  off_t size = -1;
  struct timespec mtime {};
  bool ok = false;
  std::string why;
};

bool statFile(const std::string& path, struct stat& st, std::string* why) {
  if (::stat(path.c_str(), &st) != 0) return *why = std::string("cannot be opened: ") + std::strerror(errno), false;
  if (S_ISDIR(st.st_mode)) return *why = "is a folder", false;
  if (st.st_size == 0) return *why = "is empty", false;
  return true;
}

bool decodes(const std::string& path, std::string* why) {
  VideoDecoder decoder;
  std::string error;
  if (!decoder.open(path, &error)) return *why = "is not a video that can be decoded (" + error + ")", false;
  if (decoder.info().frameCount < 2)
    return *why = "holds " + std::to_string(decoder.info().frameCount) + " frame(s): a picture, not a video", false;
  return true;
}

}  // namespace

bool videoPlays(const std::string& path, std::string* why) {
  struct stat st {};
  return statFile(path, st, why) && decodes(path, why);
}

bool probeVideo(const std::string& path, std::string* why) {
  struct stat st {};
  if (!statFile(path, st, why)) return false;
  static std::map<std::string, Answer> answers;
  Answer& a = answers[path];
  if (a.size != st.st_size || a.mtime.tv_sec != st.st_mtim.tv_sec || a.mtime.tv_nsec != st.st_mtim.tv_nsec) {
    // The size and time are stored for failures too, so a file that does not decode is not opened
    // again until it changes.
    a = Answer{st.st_size, st.st_mtim, false, {}};
    a.ok = decodes(path, &a.why);
  }
  if (!a.ok) *why = a.why;
  return a.ok;
}

}  // namespace vr
