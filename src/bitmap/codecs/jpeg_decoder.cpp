#include "bitmap/codecs/jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

// It needs FILE to be declared.
#include <jpeglib.h>

#include "foundation/bytes/byte_reader.h"
#include "render/raster/bitmap_buffer.h"

namespace lirra {
namespace {

constexpr std::string_view kStartOfImage = "\xFF\xD8";
constexpr std::string_view kEndOfImage = "\xFF\xD9";

// Each scan of a progressive image is a pass over all of it, and takes but a few bytes to ask for.
constexpr int kMaxScans = 500;

// Movies may put an end and a start marker before an image, which libjpeg would refuse.
std::span<const uint8_t> WithoutStrayMarkers(std::span<const uint8_t> bytes) {
  std::string_view text = AsText(bytes);
  if (!text.starts_with(kEndOfImage)) return bytes;
  text.remove_prefix(kEndOfImage.size());
  if (text.starts_with(kStartOfImage) && text.substr(kStartOfImage.size()).starts_with(kStartOfImage)) {
    text.remove_prefix(kStartOfImage.size());
  }
  return AsBytes(text);
}

void ConvertCmykRow(uint8_t* pixel, int width) {
  for (; width > 0; --width, pixel += 4) {
    const int light = 255 - pixel[3] / 2;
    const auto less = [light](int ink) { return static_cast<uint8_t>(std::max(light - ink, 0)); };
    const uint8_t converted[] = {less(pixel[2]), less(pixel[1]), less(pixel[0]), 255};
    std::copy_n(converted, 4, pixel);
  }
}

}  // namespace

struct JpegDecoder::Library : Pooled {
  Library();
  ~Library() { jpeg_destroy_decompress(&info); }

  // libjpeg leaves by a long jump when it fails, so nothing that `calls` makes may need destroying.
  template <typename Calls>
  bool Try(Calls calls) {
    if (setjmp(onError) == 0) return calls();
    jpeg_abort_decompress(&info);
    return false;
  }

  static void Fail(j_common_ptr common) {
    std::longjmp(static_cast<Library*>(common->client_data)->onError, 1);
  }

  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  jpeg_source_mgr source{};
  jpeg_progress_mgr progress{};
  std::jmp_buf onError;
};

JpegDecoder::Library::Library() {
  info.client_data = this;
  info.err = jpeg_std_error(&errors);
  errors.error_exit = Fail;
  errors.emit_message = [](j_common_ptr, int) {};

  source.init_source = source.term_source = [](j_decompress_ptr) {};
  source.resync_to_restart = jpeg_resync_to_restart;
  source.fill_input_buffer = [](j_decompress_ptr decompressor) -> boolean {
    decompressor->src->next_input_byte = AsBytes(kEndOfImage).data();
    decompressor->src->bytes_in_buffer = kEndOfImage.size();
    return TRUE;
  };
  source.skip_input_data = [](j_decompress_ptr decompressor, long count) {
    const size_t skipped = std::min<size_t>(std::max(count, 0L), decompressor->src->bytes_in_buffer);
    decompressor->src->next_input_byte += skipped;
    decompressor->src->bytes_in_buffer -= skipped;
  };
  progress.progress_monitor = [](j_common_ptr common) {
    if (static_cast<Library*>(common->client_data)->info.input_scan_number > kMaxScans) Fail(common);
  };

  Try([this] {
    jpeg_create_decompress(&info);
    info.src = &source;
    info.progress = &progress;
    return true;
  });
}

JpegDecoder::JpegDecoder() : library_(std::make_unique<Library>()) {}
JpegDecoder::~JpegDecoder() = default;

int JpegDecoder::ImageWidth() const { return static_cast<int>(library_->info.image_width); }
int JpegDecoder::ImageHeight() const { return static_cast<int>(library_->info.image_height); }

bool JpegDecoder::Open(std::span<const uint8_t> bytes) {
  SetSource(bytes);
  return library_->Try([this] {
    ReadToImage();
    return true;
  });
}

void JpegDecoder::SetSource(std::span<const uint8_t> bytes) {
  jpeg_abort_decompress(&library_->info);
  atImage_ = false;
  bytes = WithoutStrayMarkers(bytes);
  library_->source.next_input_byte = bytes.data();
  library_->source.bytes_in_buffer = bytes.size();
}

// Tables may come before the image, as a stream of their own.
bool JpegDecoder::ReadToImage() {
  const jpeg_source_mgr& source = library_->source;
  while (!atImage_) {
    atImage_ = jpeg_read_header(&library_->info, FALSE) == JPEG_HEADER_OK;
    if (!AsText({source.next_input_byte, source.bytes_in_buffer}).starts_with(kStartOfImage)) break;
  }
  return atImage_;
}

bool JpegDecoder::DecodeInto(BitmapBuffer& target) {
  const bool decoded = library_->Try([&] { return ReadToImage() && ReadScanlines(target); });
  SetSource({});
  if (!decoded) target.Free();
  return decoded;
}

bool JpegDecoder::ReadScanlines(BitmapBuffer& target) {
  jpeg_decompress_struct& info = library_->info;
  if (int64_t{ImageWidth()} * ImageHeight() > kMaxPixels ||
      !target.Create(BufferFormat::Argb32, ImageWidth(), ImageHeight(), {}, true)) {
    return false;
  }
  const bool cmyk = info.out_color_space == JCS_CMYK;
  if (!cmyk) info.out_color_space = JCS_EXT_BGRA;

  jpeg_start_decompress(&info);
  for (int y = 0; y < target.Height(); ++y) {
    uint8_t* row = target.Row(y);
    jpeg_read_scanlines(&info, &row, 1);
    if (cmyk) ConvertCmykRow(row, target.Width());
  }
  return true;
}

}  // namespace lirra
