#include "sound/codecs/sound_info.h"

#include "sound/codecs/speech_format.h"

namespace lirra {

uint32_t SoundInfo::SamplesPerBlock(SoundFormat format, size_t payloadBytes) {
  using namespace SpeechCodec;
  const auto payload = static_cast<uint32_t>(payloadBytes);
  if (format.IsSpeech() && payload > 0) return payload / kBlockBytes * kBlockSamples;
  switch (format.Codec()) {
    case SoundCodec::Raw:
    case SoundCodec::RawAlt:
      return payload > 0 ? payload / format.BytesPerFrame() : 1024 >> format.RateShift();
    case SoundCodec::Adpcm:
    case SoundCodec::Speech: return 2048 >> format.RateShift();
    case SoundCodec::Mp3: return 1152;
    case SoundCodec::Speech16k: return 3 * kBlockSamples;
    case SoundCodec::Speech8k: return kBlockSamples;
  }
  return 1024;
}

}  // namespace lirra
