#include "player/loading/media_wrapper.h"

#include <algorithm>

#include "bitmap/codecs/gif_decoder.h"
#include "bitmap/codecs/jpeg_decoder.h"
#include "bitmap/codecs/png_decoder.h"
#include "foundation/geometry/rect.h"
#include "player/loading/sniff.h"
#include "sound/codecs/mp3_frame_header.h"

namespace lirra {
namespace {

constexpr int kMaxWrappedJpegSide = 2880;
constexpr uint16_t kWrappedBitmapId = 1;
constexpr uint16_t kWrappedShapeId = 2;
constexpr uint16_t kNoBitmapId = 0xFFFF;

// An empty stream of tables, as the bitmap tag expects in front of a JPEG image.
constexpr uint8_t kEmptyJpegTables[] = {0xFF, 0xD9, 0xFF, 0xD8};
// A matrix record that scales by 20 on both axes.
constexpr uint8_t kPixelsToTwips[] = {0xD9, 0x40, 0x00, 0x05, 0x00, 0x00, 0x00};
constexpr uint8_t kClippedBitmapFill = 0x41;
constexpr uint8_t kClippedUnsmoothedBitmapFill = 0x43;

template <class Decoder>
std::optional<ImageSize> SizeFromHeader(std::span<const uint8_t> image) {
  Decoder decoder(image);
  if (!decoder.ReadHeader()) return std::nullopt;
  return ImageSize{decoder.ImageWidth(), decoder.ImageHeight()};
}

std::optional<ImageSize> CappedJpegSize(std::span<const uint8_t> image) {
  JpegDecoder decoder;
  if (!decoder.Open(image)) return std::nullopt;
  return ImageSize{std::min(decoder.ImageWidth(), kMaxWrappedJpegSide),
                   std::min(decoder.ImageHeight(), kMaxWrappedJpegSide)};
}

void WriteBitmapRectangle(MovieWriter& writer, const Rect& bounds, int hostVersion) {
  constexpr int kFillIndexBits = 2;
  constexpr int kImageFill = 2;
  writer.BeginTag(TagCode::Shape);
  writer.WriteU16(kWrappedShapeId);
  writer.WriteRect(bounds);
  writer.WriteU8(2);
  for (const uint16_t bitmapId : {kNoBitmapId, kWrappedBitmapId}) {
    writer.WriteU8(hostVersion >= 8 ? kClippedUnsmoothedBitmapFill : kClippedBitmapFill);
    writer.WriteU16(bitmapId);
    writer.WriteBytes(kPixelsToTwips);
  }
  writer.WriteU8(0);  // No line styles, and so no bits for their index.
  writer.WriteU8(kFillIndexBits << 4);

  const int32_t width = bounds.xmax;
  const int32_t height = bounds.ymax;
  const int moveBits = SignedBitCount(std::max(width, height));
  writer.WriteBits(0b000101, 6);  // A style change: a move and the fill on the right.
  writer.WriteBits(moveBits, 5);
  writer.WriteBits(width, moveBits);
  writer.WriteBits(height, moveBits);
  writer.WriteBits(kImageFill, kFillIndexBits);
  writer.WriteStraightEdge(-width, false);
  writer.WriteStraightEdge(-height, true);
  writer.WriteStraightEdge(width, false);
  writer.WriteStraightEdge(height, true);
  writer.WriteBits(0, 6);  // The end of the shape.
  writer.FlushBits();
  writer.EndTag();
}

void WritePlacement(MovieWriter& writer, uint16_t id, uint16_t depth) {
  constexpr uint8_t kHasCharacter = 0x02;
  writer.WriteShortTagHeader(TagCode::Place26, sizeof kHasCharacter + sizeof depth + sizeof id);
  writer.WriteU8(kHasCharacter);
  writer.WriteU16(depth);
  writer.WriteU16(id);
}

uint32_t CountMp3Samples(std::span<const uint8_t> frames) {
  uint32_t samples = 0;
  while (const auto header = Mp3::ParseFrameHeader(frames)) {
    samples += header->samples;
    frames = frames.subspan(std::min<size_t>(header->frameBytes, frames.size()));
  }
  return samples;
}

}  // namespace

std::optional<ImageSize> MediaWrapper::ReadImageSize(std::span<const uint8_t> image) {
  const auto size = Sniff::IsPng(image)   ? SizeFromHeader<PngDecoder>(image)
                    : Sniff::IsGif(image) ? SizeFromHeader<GifDecoder>(image)
                                          : CappedJpegSize(image);
  const auto fits = [](int side) { return side > 0 && side <= UINT16_MAX; };
  return size && fits(size->width) && fits(size->height) ? size : std::nullopt;
}

MovieWriter MediaWrapper::WrapImage(std::span<const uint8_t> image, ImageSize size, int hostVersion) {
  const Rect bounds{
      .xmin = 0, .xmax = size.width * kTwipsPerPixel, .ymin = 0, .ymax = size.height * kTwipsPerPixel};
  MovieWriter writer;
  writer.WriteHeader(hostVersion, bounds, 1);
  writer.BeginTag(TagCode::BitmapImage);
  writer.WriteU16(kWrappedBitmapId);
  if (Sniff::IsJpeg(image)) writer.WriteBytes(kEmptyJpegTables);
  writer.WriteBytes(image);
  writer.EndTag();
  WriteBitmapRectangle(writer, bounds, hostVersion);
  WritePlacement(writer, kWrappedShapeId, 1);
  writer.WriteShortTagHeader(TagCode::ShowFrame, 0);
  writer.PatchFileLength();
  return writer;
}

MovieWriter MediaWrapper::WrapEventMp3(std::span<const uint8_t> file, int hostVersion) {
  const auto frames = file.subspan(Sniff::FindFirstMp3Frame(file).value_or(0));
  MovieWriter writer;
  writer.WriteHeader(hostVersion, {.xmin = 0, .xmax = kTwipsPerPixel, .ymin = 0, .ymax = kTwipsPerPixel}, 1);
  writer.BeginTag(TagCode::Sound);
  writer.WriteU16(kWrappedSoundId);
  writer.WriteU8(FormatOfMp3(Mp3::ParseFrameHeader(frames).value_or(Mp3FrameHeader())).bits);
  writer.WriteU32(CountMp3Samples(frames));
  writer.WriteU16(0);  // No samples to skip.
  writer.WriteBytes(frames);
  writer.EndTag();
  writer.PatchFileLength();
  return writer;
}

SoundFormat MediaWrapper::FormatOfMp3(const Mp3FrameHeader& frame, SoundCodec codec) {
  // The format byte knows 11, 22 and 44 kHz. Other rates play at the wrong pitch, as they always have.
  constexpr int kRateCodes[3][3] = {{3, 3, 3}, {2, 3, 3}, {1, 2, 3}};
  const int rateCode = kRateCodes[static_cast<int>(frame.version)][frame.sampleRateIndex];
  return SoundFormat::Make(codec, rateCode, true, frame.channels != 1);
}

}  // namespace lirra
