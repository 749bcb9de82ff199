#include "platform/video/video_decoder.h"

#include <cmath>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace vr {
namespace {

std::string avError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

// The player reports failures itself; FFmpeg's own per-packet chatter would flood the log.
void quietenFfmpeg() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

// A broken stream gives up after this many packets in a row that the codec refuses.
constexpr int kMaxConsecutiveBadPackets = 64;
// How many times a seek steps further back when it lands after the wanted frame.
constexpr int kSeekAttempts = 6;

}  // namespace

struct VideoDecoder::Impl {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  int swsFormat = -1, swsWidth = 0, swsHeight = 0, swsSpace = -1, swsRange = -1;
  int stream = -1;
  AVRational timeBase{1, 1};
  int64_t basePts = 0;        // pts of frame 0
  int64_t lastIndex = -1;     // index of the last frame that came out since the open or a seek
  int64_t heldIndex = -1;
  bool pending = false;       // the held frame has not been handed out by decodeNext yet
  bool draining = false;      // the demuxer is done; the codec is being flushed
  int64_t firstPacketDts = AV_NOPTS_VALUE;  // of the first packet read since the last seek
  VideoInfo info;
  VideoDecoderStats stats;
  std::string error;

  ~Impl() {
    sws_freeContext(sws);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_close_input(&fmt);
  }

  int64_t ticksOfIndex(int64_t index) const {
    double seconds = static_cast<double>(index) / info.frameRate;
    return basePts + std::llround(seconds * timeBase.den / timeBase.num);
  }

  double indexOfTicks(int64_t ticks) const {
    return static_cast<double>(ticks - basePts) * av_q2d(timeBase) * info.frameRate;
  }

  int64_t indexOfFrame() {
    int64_t pts = frame->best_effort_timestamp;
    int64_t index = pts == AV_NOPTS_VALUE ? lastIndex + 1 : std::llround(indexOfTicks(pts));
    // Duplicate or out-of-order stamps must not make the order go backwards.
    if (lastIndex >= 0 && index <= lastIndex) index = lastIndex + 1;
    return index;
  }

  Result decodeRaw(int64_t* index) {
    int badPackets = 0;
    for (;;) {
      int ret = avcodec_receive_frame(codec, frame);
      if (ret == 0) {
        ++stats.decoded;
        heldIndex = indexOfFrame();
        lastIndex = heldIndex;
        *index = heldIndex;
        return Result::Frame;
      }
      if (ret == AVERROR_EOF) return Result::End;
      if (ret != AVERROR(EAGAIN)) {
        error = "decoding failed: " + avError(ret);
        return Result::Error;
      }
      if (draining) return Result::End;
      ret = av_read_frame(fmt, packet);
      if (ret < 0) {
        // End of file, or a file cut short: flush out what the codec still holds.
        if (ret != AVERROR_EOF) error = "reading stopped: " + avError(ret);
        draining = true;
        avcodec_send_packet(codec, nullptr);
        continue;
      }
      if (packet->stream_index != stream) {
        av_packet_unref(packet);
        continue;
      }
      if (firstPacketDts == AV_NOPTS_VALUE) firstPacketDts = packet->dts;
      ret = avcodec_send_packet(codec, packet);
      av_packet_unref(packet);
      if (ret < 0 && ret != AVERROR(EAGAIN)) {
        if (++badPackets > kMaxConsecutiveBadPackets) {
          error = "decoding failed: " + avError(ret);
          return Result::Error;
        }
      } else {
        badPackets = 0;
      }
    }
  }

  bool seekTo(int64_t ticks, int flags) {
    int ret = av_seek_frame(fmt, stream, ticks, flags);
    if (ret < 0) return false;
    ++stats.seeks;
    avcodec_flush_buffers(codec);
    draining = false;
    pending = false;
    lastIndex = -1;
    firstPacketDts = AV_NOPTS_VALUE;
    return true;
  }
};

VideoDecoder::VideoDecoder() : impl_(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::open(const std::string& path, std::string* error) {
  quietenFfmpeg();
  impl_ = std::make_unique<Impl>();
  Impl& d = *impl_;
  auto fail = [&](const std::string& why) {
    *error = why;
    impl_ = std::make_unique<Impl>();
    return false;
  };
  int ret = avformat_open_input(&d.fmt, path.c_str(), nullptr, nullptr);
  if (ret < 0) return fail(avError(ret));
  ret = avformat_find_stream_info(d.fmt, nullptr);
  if (ret < 0) return fail(avError(ret));
  const AVCodec* codec = nullptr;
  d.stream = av_find_best_stream(d.fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (d.stream < 0 || !codec) return fail("no decodable video stream");
  for (unsigned i = 0; i < d.fmt->nb_streams; ++i)
    if (static_cast<int>(i) != d.stream) d.fmt->streams[i]->discard = AVDISCARD_ALL;
  AVStream* st = d.fmt->streams[d.stream];
  d.timeBase = st->time_base;

  d.codec = avcodec_alloc_context3(codec);
  if (!d.codec || avcodec_parameters_to_context(d.codec, st->codecpar) < 0)
    return fail("cannot set up the video codec");
  d.codec->thread_count = 0;  // one per core, as FFmpeg's own tool does
  d.codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  ret = avcodec_open2(d.codec, codec, nullptr);
  if (ret < 0) return fail("cannot open the video codec: " + avError(ret));
  d.frame = av_frame_alloc();
  d.packet = av_packet_alloc();
  if (!d.frame || !d.packet) return fail("out of memory");

  AVRational rate = av_guess_frame_rate(d.fmt, st, nullptr);
  d.info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
  if (st->nb_frames > 0) {
    d.info.frameCount = st->nb_frames;
  } else {
    double seconds = st->duration != AV_NOPTS_VALUE ? st->duration * av_q2d(st->time_base)
                     : d.fmt->duration != AV_NOPTS_VALUE
                         ? static_cast<double>(d.fmt->duration) / AV_TIME_BASE
                         : 0.0;
    d.info.frameCount = std::llround(seconds * d.info.frameRate);
  }

  int64_t first = 0;
  Result r = d.decodeRaw(&first);
  if (r != Result::Frame)
    return fail(d.error.empty() ? "no frame could be decoded" : d.error);
  int64_t pts = d.frame->best_effort_timestamp;
  d.basePts = pts == AV_NOPTS_VALUE ? 0 : pts;
  d.heldIndex = d.lastIndex = 0;
  d.pending = true;
  d.info.width = d.frame->width;
  d.info.height = d.frame->height;
  if (d.info.width <= 0 || d.info.height <= 0) return fail("the video has no picture size");
  if (d.info.frameCount <= 0) d.info.frameCount = 1;
  d.info.length = static_cast<double>(d.info.frameCount) / d.info.frameRate;
  d.error.clear();
  return true;
}

const VideoInfo& VideoDecoder::info() const { return impl_->info; }

VideoDecoder::Result VideoDecoder::decodeNext(int64_t* index) {
  Impl& d = *impl_;
  if (!d.codec) return Result::Error;
  if (d.pending) {
    d.pending = false;
    *index = d.heldIndex;
    return Result::Frame;
  }
  return d.decodeRaw(index);
}

void VideoDecoder::convertHeld(uint8_t* rgba) {
  Impl& d = *impl_;
  AVFrame* f = d.frame;
  if (f->format != d.swsFormat || f->width != d.swsWidth || f->height != d.swsHeight ||
      f->colorspace != d.swsSpace || f->color_range != d.swsRange) {
    d.sws = sws_getCachedContext(d.sws, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                 d.info.width, d.info.height, AV_PIX_FMT_RGBA, SWS_BILINEAR,
                                 nullptr, nullptr, nullptr);
    d.swsFormat = f->format;
    d.swsWidth = f->width;
    d.swsHeight = f->height;
    d.swsSpace = f->colorspace;
    d.swsRange = f->color_range;
    if (d.sws) {
      // Untagged video is taken as BT.601 limited range, as players usually do.
      int space = f->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : f->colorspace;
      int full = f->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
      const int* coeffs = sws_getCoefficients(space);
      sws_setColorspaceDetails(d.sws, coeffs, full, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                               1 << 16, 1 << 16);
    }
  }
  if (!d.sws) return;  // an unsupported pixel format keeps the previous picture
  uint8_t* dst[4] = {rgba, nullptr, nullptr, nullptr};
  int dstStride[4] = {d.info.width * 4, 0, 0, 0};
  sws_scale(d.sws, f->data, f->linesize, 0, f->height, dst, dstStride);
  ++d.stats.converted;
}

int64_t VideoDecoder::seekBefore(int64_t frameIndex) {
  Impl& d = *impl_;
  if (!d.codec) return -1;
  int64_t target = d.ticksOfIndex(frameIndex);
  for (int attempt = 0; attempt < kSeekAttempts; ++attempt) {
    if (!d.seekTo(target, AVSEEK_FLAG_BACKWARD)) break;
    int64_t index = 0;
    Result r = d.decodeRaw(&index);
    if (r == Result::Frame && index <= frameIndex) {
      d.pending = true;
      return index;
    }
    // Landed on a keyframe whose picture comes after the wanted one (its decode stamp is
    // earlier than its picture's): step back before that keyframe and try again.
    int64_t back = d.firstPacketDts != AV_NOPTS_VALUE ? d.firstPacketDts : target;
    target = std::min(target, back) - 1;
  }
  // Last resort: from the very start.
  if (!d.seekTo(d.basePts, AVSEEK_FLAG_BACKWARD) && !d.seekTo(INT64_MIN, AVSEEK_FLAG_BACKWARD))
    return -1;
  int64_t index = 0;
  if (d.decodeRaw(&index) != Result::Frame) return -1;
  d.pending = true;
  return index;
}

int64_t VideoDecoder::keyframeAtOrBefore(int64_t frameIndex) const {
  Impl& d = *impl_;
  if (!d.fmt) return -1;
  AVStream* st = d.fmt->streams[d.stream];
  if (avformat_index_get_entries_count(st) <= 0) return -1;
  // Some containers index decode stamps, which run ahead of the pictures' stamps by the
  // codec's reorder delay; the first entry (frame 0) gives that offset.
  int64_t offset = std::max<int64_t>(0, d.basePts - avformat_index_get_entry(st, 0)->timestamp);
  const AVIndexEntry* e = avformat_index_get_entry_from_timestamp(
      st, d.ticksOfIndex(frameIndex) - offset, AVSEEK_FLAG_BACKWARD);
  if (!e) return 0;
  return std::max<int64_t>(0, std::llround(d.indexOfTicks(e->timestamp + offset)));
}

const std::string& VideoDecoder::lastError() const { return impl_->error; }
const VideoDecoderStats& VideoDecoder::stats() const { return impl_->stats; }

}  // namespace vr
