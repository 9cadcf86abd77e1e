#include "sound/codecs/sound_decoder.h"

#include <algorithm>

#include "sound/codecs/adpcm_decoder.h"
#include "sound/codecs/mp3_sound_decoder.h"
#include "sound/codecs/speech_codec.h"

namespace lirra {
namespace {

// Moves as many bytes as there are, and as fit.
size_t MoveBytes(std::span<const uint8_t>& from, std::span<uint8_t> to) {
  const size_t count = std::min(from.size(), to.size());
  std::copy_n(from.begin(), count, to.begin());
  from = from.subspan(count);
  return count;
}

void DropBytes(std::span<const uint8_t>& from, uint64_t count) {
  from = from.subspan(std::min(count, from.size()));
}

class RawPcmDecoder final : public SoundDecoder {
 public:
  void Skip(uint64_t frames) override { DropBytes(info_.data, frames * info_.format.BytesPerFrame()); }

 private:
  void Init(bool) override {}
  size_t Decode(std::span<uint8_t> out) override { return MoveBytes(info_.data, out); }
};

class SpeechSoundDecoder final : public SoundDecoder {
 public:
  // The block before the one that is heard is decoded too, for their overlap.
  void Skip(uint64_t frames) override {
    const uint64_t blocks = std::max<uint64_t>(frames / SpeechCodec::kBlockSamples, 1) - 1;
    DropBytes(info_.data, blocks * SpeechCodec::kBlockBytes);
    Discard(frames - blocks * SpeechCodec::kBlockSamples);
  }

 private:
  void Init(bool reset) override {
    if (!reset) return;
    decoder_ = {};
    waiting_ = {};
  }

  size_t Decode(std::span<uint8_t> out) override {
    size_t produced = MoveBytes(waiting_, out);
    while (produced < out.size() && info_.data.size() >= SpeechCodec::kBlockBytes) {
      samples_ = decoder_.Decode(info_.data.first<SpeechCodec::kBlockBytes>());
      DropBytes(info_.data, SpeechCodec::kBlockBytes);
      waiting_ = {reinterpret_cast<const uint8_t*>(samples_.data()), sizeof samples_};
      produced += MoveBytes(waiting_, out.subspan(produced));
    }
    return produced;
  }

  SpeechDecoder decoder_;
  std::array<int16_t, SpeechCodec::kBlockSamples> samples_{};
  std::span<const uint8_t> waiting_;  // What is left of them.
};

}  // namespace

std::unique_ptr<SoundDecoder> SoundDecoder::Create(SoundCodec codec) {
  switch (codec) {
    case SoundCodec::Raw:
    case SoundCodec::RawAlt: return std::make_unique<RawPcmDecoder>();
    case SoundCodec::Adpcm: return std::make_unique<AdpcmDecoder>();
    case SoundCodec::Mp3: return std::make_unique<Mp3SoundDecoder>();
    case SoundCodec::Speech16k:
    case SoundCodec::Speech8k:
    case SoundCodec::Speech: return std::make_unique<SpeechSoundDecoder>();
  }
  return nullptr;
}

void SoundDecoder::Setup(const SoundInfo& info, bool reset) {
  const bool sameLayout = info.format.Channels() == info_.format.Channels();
  info_ = info;
  Init(reset || !sameLayout);
}

size_t SoundDecoder::Decompress(std::span<uint8_t> out) {
  const size_t frameBytes = info_.format.BytesPerFrame();
  const size_t wanted = out.size() / frameBytes;
  const size_t decoded = Decode(out.first(wanted * frameBytes)) / frameBytes;
  std::fill(out.begin() + decoded * frameBytes, out.end(), info_.format.SilenceByte());
  return info_.format.Codec() == SoundCodec::Mp3 ? decoded : wanted;
}

void SoundDecoder::Discard(uint64_t frames) {
  std::array<uint8_t, 2048> scratch;
  for (uint64_t left = frames * info_.format.BytesPerFrame(); left > 0;) {
    const size_t produced = Decode(std::span(scratch).first(std::min(left, scratch.size())));
    if (produced == 0) return;
    left -= produced;
  }
}

SoundDecoder* SoundDecoderSet::Pick(SoundCodec codec) {
  if (codec > SoundCodec::Speech) return nullptr;
  auto& decoder = decoders_[static_cast<size_t>(codec)];
  if (!decoder) decoder = SoundDecoder::Create(codec);
  return decoder.get();
}

}  // namespace lirra
