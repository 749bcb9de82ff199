/*
 * Times one full pass over a video: packets come out of the container, go through the decoder, and
 * each frame that appears is converted to RGBA into one reused buffer. The clock starts before the
 * file is opened, so opening and codec set-up are spread over the frames too. Any failure after
 * opening falls through to the shared cleanup with the result still -1.
 */
#include "bench/support/ffmpeg_reference.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <vector>

namespace vr::bench {

double ffmpegDecodeToRgba(const std::string& path, int* frames) {
  av_log_set_level(AV_LOG_QUIET);
  auto t0 = std::chrono::steady_clock::now();
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return -1;
  double result = -1;
  AVCodecContext* ctx = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* pkt = av_packet_alloc();
  SwsContext* sws = nullptr;
  std::vector<uint8_t> rgba;
  int shown = 0;
  const AVCodec* codec = nullptr;
  int stream = -1;
  if (avformat_find_stream_info(fmt, nullptr) >= 0 &&
      (stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)) >= 0 &&
      (ctx = avcodec_alloc_context3(codec)) &&
      avcodec_parameters_to_context(ctx, fmt->streams[stream]->codecpar) >= 0) {
    ctx->thread_count = 0;
    ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (avcodec_open2(ctx, codec, nullptr) >= 0) {
      // A packet may yield no frame or several, so this receives until the decoder has nothing
      // ready.
      auto drain = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
          // The scaler is kept while size and format stay the same, and rebuilt when either
          // changes mid-stream.
          sws = sws_getCachedContext(sws, frame->width, frame->height,
                                     static_cast<AVPixelFormat>(frame->format), frame->width,
                                     frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                     nullptr, nullptr);
          rgba.resize(size_t(frame->width) * frame->height * 4);
          uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
          int stride[4] = {frame->width * 4, 0, 0, 0};
          if (sws) sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
          ++shown;
          av_frame_unref(frame);
        }
      };
      while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == stream && avcodec_send_packet(ctx, pkt) >= 0) drain();
        av_packet_unref(pkt);
      }
      // The null packet starts the flush; without it, frames still held for reordering or by the
      // frame threads would be lost from the count.
      avcodec_send_packet(ctx, nullptr);
      drain();
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (shown > 0) result = s / shown;
    }
  }
  sws_freeContext(sws);
  av_packet_free(&pkt);
  av_frame_free(&frame);
  avcodec_free_context(&ctx);
  avformat_close_input(&fmt);
  if (frames) *frames = shown;
  return result;
}

}  // namespace vr::bench
