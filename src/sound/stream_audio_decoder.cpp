#include "sound/stream_audio_decoder.h"

#include <utility>

#include "sound/codecs/speech_format.h"
#include "sound/sound_block.h"

namespace lirra {
namespace {

constexpr size_t kStretchedBlockSamples = 352;
// So that the result fits a message.
constexpr size_t kMaxConvertedBlocks =
    (MediaMessage::kMaxSize - 1) / (kStretchedBlockSamples * sizeof(int16_t));

}  // namespace

MediaMessagePtr StreamAudioDecoder::ConvertSpeechToPcm(MediaMessagePtr message) {
  const std::span<const uint8_t> payload = ConvertPayload(message->Payload());
  if (payload.data() == message->Payload().data()) return message;
  if (payload.size() == 1) return nullptr;
  MediaMessagePtr converted =
      MediaMessage::Make(message->type, payload, message->timestamp, message->streamId);
  return std::move(converted ? converted : message);
}

std::span<const uint8_t> StreamAudioDecoder::ConvertPayload(std::span<const uint8_t> payload) {
  if (payload.empty()) return payload;
  const SoundFormat format{payload[0]};
  const bool is8k = format.Codec() == SoundCodec::Speech8k;
  const size_t blocks = (payload.size() - 1) / SpeechCodec::kBlockBytes;
  if ((!is8k && format.Codec() != SoundCodec::Speech16k) || blocks > kMaxConvertedBlocks) return payload;

  converted_.resize(1 + blocks * kStretchedBlockSamples);
  const std::span<int16_t> samples = std::span(converted_).subspan(1);
  if (const size_t count = blocks * SpeechCodec::kBlockSamples) {
    if (!decoder_) decoder_ = SoundDecoder::Create(format.Codec());
    decoder_->Setup({.format = format, .data = payload.subspan(1)}, false);
    decoder_->Decompress(SoundBlock::BytesFor(samples, count, format));
    Resample::Linear(samples, count);
  }
  const std::span<uint8_t> result(reinterpret_cast<uint8_t*>(samples.data()) - 1, 1 + samples.size_bytes());
  result[0] = SoundFormat::Make(SoundCodec::Raw, is8k ? 1 : 2, true, false).bits;
  return result;
}

}  // namespace lirra
