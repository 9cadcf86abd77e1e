#include "video/capture/capture_sample.h"

#include <algorithm>
#include <vector>

#include "bitmap/codecs/jpeg_decoder.h"
#include "render/raster/bitmap_buffer.h"
#include "video/yuv/frame_converter.h"

namespace lirra {
namespace {

template <int kPixelBytes, bool kRedFirst = false>
void CopyBgrRow(const uint8_t* row, int left, std::span<uint8_t> out) {
  const uint8_t* in = row + left * kPixelBytes;
  for (size_t at = 0; at < out.size(); at += 3, in += kPixelBytes) {
    out[at] = in[kRedFirst ? 2 : 0];
    out[at + 1] = in[1];
    out[at + 2] = in[kRedFirst ? 0 : 2];
  }
}

// Takes each row apart into planes, which the decoders' converter reads.
class YuyvRowCopier {
 public:
  explicit YuyvRowCopier(int pairs) : y_(2 * pairs), u_(pairs), v_(pairs), pixels_(2 * pairs) {}

  void operator()(const uint8_t* row, int left, std::span<uint8_t> out) {
    for (size_t pair = 0; pair < u_.size(); ++pair, row += 4) {
      y_[2 * pair] = row[0];
      u_[pair] = row[1];
      y_[2 * pair + 1] = row[2];
      v_[pair] = row[3];
    }
    FrameConverter::ConvertPairs(y_.data(), u_.data(), v_.data(), pixels_.data(),
                                 static_cast<int>(u_.size()));
    CopyBgrRow<4>(reinterpret_cast<const uint8_t*>(pixels_.data()), left, out);
  }

 private:
  std::vector<uint8_t> y_, u_, v_;
  std::vector<uint32_t> pixels_;
};

// `usedBytes` is how much of each row the copier may read.
template <typename CopyRow>
bool CopyMiddle(const CaptureSample& sample, size_t usedBytes, CaptureSize size, std::span<uint8_t> frame,
                CopyRow&& copyRow) {
  if (sample.size.width < size.width || sample.size.height < size.height) return false;
  const size_t rowBytes = std::max(sample.rowBytes, usedBytes);
  if (sample.bytes.size() < rowBytes * (sample.size.height - 1) + usedBytes) return false;

  const int left = (sample.size.width - size.width) / 2;
  const int bottom = sample.size.height - 1 - (sample.size.height - size.height) / 2;
  const size_t frameRowBytes = size_t{3} * size.width;
  for (int y = 0; y < size.height; ++y) {
    copyRow(&sample.bytes[(bottom - y) * rowBytes], left, frame.subspan(y * frameRowBytes, frameRowBytes));
  }
  return true;
}

bool CopyJpegSample(std::span<const uint8_t> bytes, CaptureSize size, std::span<uint8_t> frame) {
  JpegDecoder decoder;
  BitmapBuffer image;
  if (!decoder.Open(bytes) || !decoder.DecodeInto(image)) return false;
  const auto rowBytes = static_cast<size_t>(image.RowBytes());
  const CaptureSample decoded{SampleFormat::Mjpeg,
                              {image.Width(), image.Height()},
                              rowBytes,
                              {image.Row(0), rowBytes * image.Height()}};
  return CopyMiddle(decoded, rowBytes, size, frame, CopyBgrRow<4>);
}

}  // namespace

bool CopySample(const CaptureSample& sample, CaptureSize size, std::span<uint8_t> frame) {
  const size_t width = sample.size.width;
  const int pairs = (sample.size.width + 1) / 2;
  switch (sample.format) {
    case SampleFormat::Bgr24: return CopyMiddle(sample, 3 * width, size, frame, CopyBgrRow<3>);
    case SampleFormat::Rgb24: return CopyMiddle(sample, 3 * width, size, frame, CopyBgrRow<3, true>);
    case SampleFormat::Yuyv: return CopyMiddle(sample, size_t{4} * pairs, size, frame, YuyvRowCopier(pairs));
    case SampleFormat::Mjpeg: return CopyJpegSample(sample.bytes, size, frame);
  }
  return false;
}

}  // namespace lirra
