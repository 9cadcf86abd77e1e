#include "video/screen/screen_block_grid.h"

#include <algorithm>

#include "foundation/bytes/byte_reader.h"
#include "video/video_codec.h"

namespace lirra {

ScreenBlockGrid::Axis ScreenBlockGrid::Axis::Read(ByteReader& reader) {
  constexpr int kBlockUnit = 16;
  const int word = reader.ReadU16Be();
  return {.length = word & 0xFFF, .blockLength = ((word >> 12) + 1) * kBlockUnit};
}

// Each block has its size in front, which is 0 for one that has not changed.
template <typename Decode>
bool ScreenBlockGrid::ReadBlocks(ByteReader& reader, Decode decode) {
  for (ScreenBlock& block : blocks_) {
    const std::span<const uint8_t> data = reader.ReadBytes(reader.ReadU16Be());
    if (!reader.Ok() || (!data.empty() && !decode(block, data))) return false;
  }
  return true;
}

bool ScreenBlockGrid::DecodeFrame(std::span<const uint8_t> frame) {
  constexpr size_t kShortestFrame = kHeaderBytes + sizeof(uint16_t);
  if (frame.size() < kShortestFrame || FrameTypeOf(frame[0]) == VideoFrameType::None) return false;
  ByteReader reader(frame);
  const VideoCodec codec = CodecOf(reader.ReadU8());
  const Axis across = Axis::Read(reader);
  const Axis up = Axis::Read(reader);
  if (across.length == 0 || up.length == 0 || !Configure(across, up)) return false;

  if (codec == VideoCodec::Screen2) return DecodeSecondVersion(reader);
  return ReadBlocks(reader, [&](ScreenBlock& block, std::span<const uint8_t> data) {
    return codec != VideoCodec::Screen || block.DecodePixels(data, tools_);
  });
}

bool ScreenBlockGrid::Configure(Axis across, Axis up) {
  constexpr size_t kSmallestScratch = 1024;
  if (across == across_ && up == up_) return true;
  const size_t capacity = (across.blockLength * up.blockLength * 312 / 100 + 32) / 16 * 16;
  if (!tools_.scratch.AllocateUninitialized(std::max(capacity, kSmallestScratch))) return false;
  tools_.blockCapacity = capacity;
  across_ = across;
  up_ = up;

  blocks_.clear();
  for (int bottom = up.length; bottom > 0; bottom -= up.blockLength) {
    const int height = std::min(bottom, up.blockLength);
    for (int left = 0; left < across.length; left += across.blockLength) {
      blocks_.emplace_back(left, bottom - height, std::min(across.length - left, across.blockLength), height);
    }
  }
  return true;
}

bool ScreenBlockGrid::DecodeSecondVersion(ByteReader& reader) {
  constexpr uint8_t kPaletteBit = 1, kSecondPassBit = 2;
  const uint8_t flags = reader.ReadU8();
  if (flags & kPaletteBit) ReadPalette(reader);

  const auto decode = [this](ScreenBlock& block, std::span<const uint8_t> data) {
    return block.DecodeWithFlags(data, tools_);
  };
  if (!ReadBlocks(reader, decode)) return false;
  return !(flags & kSecondPassBit) || reader.AtEnd() || ReadBlocks(reader, decode);
}

void ScreenBlockGrid::ReadPalette(ByteReader& reader) {
  const size_t size = reader.ReadU16Be();
  if (size == 0 || size > reader.Remaining()) return;
  const auto colors = tools_.inflater.Inflate(reader.ReadBytes(size), tools_.scratch.Span());
  if (colors.outcome == BlockInflater::Outcome::Complete) tools_.palette.Load(colors.bytes);
}

void ScreenBlockGrid::Draw(const ConvertTarget& target) const {
  for (const ScreenBlock& block : blocks_) block.Draw(target);
}

}  // namespace lirra
