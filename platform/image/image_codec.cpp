/*
 * Turns encoded picture bytes into RGBA8 images, and images into PNG bytes or files. Both public
 * decoders share one helper that checks the header and the size before it decodes pixels; the
 * helper only fills in the error, and the caller logs it with the source it knows. On the way out,
 * writePng builds on encodePng and takes an empty result as failure.
 */
#include "platform/image/image_codec.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <climits>
#include <fstream>
#include <iterator>

#include "platform/base/log.h"

namespace vr {

namespace {

// Larger pictures are refused before any pixel memory is allocated.
constexpr long long kMaxPixels = 1LL << 26;

// Named from the file signature, for error texts.
const char* formatName(std::span<const uint8_t> b) {
  // The size is tested first so that a short buffer is not read past its end.
  if (b.size() >= 4 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return "PNG";
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return "JPEG";
  return "image";
}

ImageResult decode(std::span<const uint8_t> bytes) {
  ImageResult r;
  if (bytes.empty()) {
    r.error = "no data";
    return r;
  }
  // stb takes the length as an int, so a larger size could not survive the cast below.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    r.error = "data too large";
    return r;
  }
  const int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, comp = 0;
  // Reads only the header, which gives the dimensions needed to apply the size limit before the
  // pixels are decoded.
  if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &comp)) {
    // stb's own reason names the last format it tried, which misleads; name the signature.
    const std::string format = formatName(bytes);
    r.error = format == "image" ? "not a PNG or JPEG image" : "corrupt " + format + " header";
    return r;
  }
  // Widening to long long keeps the product from overflowing int. The limit is 67108864 pixels, so
  // 8192 x 8192 just passes.
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPixels) {
    r.error = "image too large (" + std::to_string(w) + " x " + std::to_string(h) + ")";
    return r;
  }
  stbi_set_flip_vertically_on_load_thread(0);  // rows top-down whatever another caller set globally
  // The final 4 asks for RGBA whatever the file holds, which makes w * h * 4 the right byte count
  // below; comp still receives the file's own channel count.
  stbi_uc* px = stbi_load_from_memory(bytes.data(), len, &w, &h, &comp, 4);
  if (!px) {
    r.error = std::string("corrupt ") + formatName(bytes) + " data";
    return r;
  }
  // The bytes are copied into a vector the image owns, so stb's buffer can be freed right after.
  r.image = Image::fromRgba8(w, h, std::vector<uint8_t>(px, px + static_cast<size_t>(w) * h * 4));
  stbi_image_free(px);
  return r;
}

// Callback for stb's PNG writer; ctx is the vector encodePng passes in. It appends, so output that
// arrives in several pieces still ends up in order.
void appendBytes(void* ctx, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(ctx);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

}  // namespace

ImageResult decodeImageMemory(std::span<const uint8_t> bytes) {
  ImageResult r = decode(bytes);
  if (!r.ok()) logLine("WARNING: image data (" + std::to_string(bytes.size()) + " bytes) could not be decoded: " + r.error);
  return r;
}

ImageResult decodeImageFile(const std::string& path) {
  ImageResult r;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    r.error = "cannot open the file";
  } else {
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    r = decode(bytes);
  }
  if (!r.ok()) logLine("WARNING: image " + path + " could not be decoded: " + r.error);
  return r;
}

std::vector<uint8_t> encodePng(const Image& image) {
  std::vector<uint8_t> out;
  if (image.empty()) {
    logLine("WARNING: encodePng: the image is empty");
    return out;
  }
  if (!stbi_write_png_to_func(appendBytes, &out, image.width(), image.height(), 4, image.pixels().data(),
                              image.width() * 4)) {
    logLine("WARNING: encodePng: the encoder failed for a " + std::to_string(image.width()) + " x " +
            std::to_string(image.height()) + " image");
    // Drops partial output, since an empty vector is how callers recognise failure.
    out.clear();
  }
  return out;
}

bool writePng(const Image& image, const std::string& path) {
  const std::vector<uint8_t> bytes = encodePng(image);
  // Returns before the file is opened, so a failed encode does not truncate an existing file.
  // encodePng has already logged the reason.
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered bytes, so a late write error shows in the stream state. The one test
  // below then covers opening, writing and closing.
  out.close();
  if (!out) {
    logLine("WARNING: writePng: cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace vr
