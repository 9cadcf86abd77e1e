#include "video/h263_video_decoder.h"

namespace lirra {

bool H263VideoDecoder::IsKeyFrame(VideoCodec, std::span<const uint8_t> data) const {
  const auto header = H263Decoder::ParseHeader(data);
  return header && header->type == H263PictureType::Intra;
}

void H263VideoDecoder::SetDeblocking(int setting) {
  using enum H263Deblocking;
  codec_.SetPostFilterMode(setting == 0 ? AsSignaled : setting == 1 ? Off : On);
}

bool H263VideoDecoder::Decode(std::span<const uint8_t> data) {
  const H263Error error = codec_.Decode(data);
  picture_ = codec_.Picture();
  return error == H263Error::None;
}

}  // namespace lirra
