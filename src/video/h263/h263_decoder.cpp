#include "video/h263/h263_decoder.h"

#include <utility>
#include <vector>

#include "video/h263/picture_reader.h"
#include "video/h263/post_filter.h"

namespace lirra {

struct H263Decoder::Frames : Pooled {
  static std::unique_ptr<Frames> Create(int rows, int columns) {
    auto frames = std::make_unique<Frames>();
    for (Yuv::FrameBuffer* buffer : {&frames->reference, &frames->work, &frames->display}) {
      if (!buffer->Allocate(columns * Yuv::kMacroblockSize, rows * Yuv::kMacroblockSize)) return nullptr;
    }
    frames->reference.Fill(H263::kFirstReferenceGray);
    frames->quantizers.resize(rows * columns);
    return frames;
  }

  Yuv::FrameBuffer reference;
  Yuv::FrameBuffer work;
  Yuv::FrameBuffer display;         // A picture that is disposable or filtered.
  std::vector<uint8_t> quantizers;  // With which each macroblock was last coded.
};

H263Decoder::H263Decoder() = default;
H263Decoder::~H263Decoder() = default;

std::optional<H263PictureHeader> H263Decoder::ParseHeader(std::span<const uint8_t> data) {
  BitReader bits(data);
  return H263PictureHeader::Read(bits);
}

H263Error H263Decoder::Decode(std::span<const uint8_t> data) {
  BitReader bits(data);
  const auto header = H263PictureHeader::Read(bits);
  if (!header) return H263Error::BadStream;

  std::unique_ptr<Frames> resized;
  if (header->width != picture_.width || header->height != picture_.height) {
    const int rows = Yuv::MacroblocksFor(header->height);
    const int columns = Yuv::MacroblocksFor(header->width);
    // Every macroblock takes a bit at least, so a few bytes cannot ask for much memory.
    if (std::cmp_greater(rows * columns, bits.BitsRemaining())) return H263Error::EndOfData;
    if (int64_t{header->width} * header->height <= kMaxPixels) resized = Frames::Create(rows, columns);
    if (!resized) return H263Error::OutOfMemory;
  }

  Frames& frames = resized ? *resized : *frames_;
  const H263Error error =
      H263::PictureReader(bits, *header, frames.reference, frames.work).Read(frames.quantizers);
  if (error != H263Error::None) return error;
  if (resized) frames_ = std::move(resized);
  Show(*header);
  return H263Error::None;
}

void H263Decoder::Show(const H263PictureHeader& header) {
  Frames& frames = *frames_;
  const bool disposable = header.type == H263PictureType::DisposableInter;
  const bool filtered =
      deblocking_ == H263Deblocking::AsSignaled ? header.deblocking : deblocking_ == H263Deblocking::On;
  if (disposable) {
    std::swap(frames.work, frames.display);
  } else {
    std::swap(frames.work, frames.reference);
    frames.reference.ExtendBorders();
    if (filtered) frames.display.CopyFrom(frames.reference);
  }
  if (filtered) H263PostFilter::Apply(frames.display, frames.quantizers);
  picture_ = (disposable || filtered ? frames.display : frames.reference).Head(header.width, header.height);
}

}  // namespace lirra
