#include "sound/stream_channel.h"

#include <algorithm>
#include <utility>

#include "platform/clock.h"
#include "sound/sound_start.h"

namespace lirra {
namespace {

// Between two buffers the position is guessed from the clock, for no longer than this.
constexpr int64_t kMaxGuessedMs = 63;
constexpr int kGuessedSamplesPerMs = 44;
// A feed may go on giving blocks that decode to nothing.
constexpr int kMaxFruitlessFetches = 64;

constexpr uint16_t kFullLevel = 0x8000;
constexpr SoundEnvelope kStreamFadeIn{2,
                                      {{{0, 0, 0}, {SoundChannel::kBufferFrames, kFullLevel, kFullLevel}}}};

}  // namespace

std::shared_ptr<StreamChannel> StreamChannel::Create(Timeline& owner, SoundFeed& feed,
                                                     const SoundInfo& format) {
  return std::shared_ptr<StreamChannel>(new StreamChannel(owner, feed, format));
}

StreamChannel::StreamChannel(Timeline& owner, SoundFeed& feed, const SoundInfo& format)
    : SoundChannel(owner), feed_(feed), firstFormat_(format), block_(format) {}

bool StreamChannel::Prepare() {
  heardTimeMs_ = Clock::NowMs();
  decoder_ = decoders_.Pick(block_.format.Codec());
  if (decoder_) decoder_->Setup(block_, true);
  return decoder_ != nullptr;
}

void StreamChannel::PlayBlock(const SoundInfo& block, int samples, bool restartDecoder) {
  if (!block.format.IsSupported()) return;
  decoder_ = decoders_.Pick(block.format.Codec());
  decoder_->Setup(block, restartDecoder || block.format != block_.format);
  block_ = block;
  samplesLeft_ = std::max(samples, 0);
}

// False when the frame stands for no time at all, as in a stream of no samples per frame.
bool StreamChannel::FetchBlock() {
  held_ = !feed_.FetchFrame(*this);
  const std::optional<int> silence = std::exchange(silenceOfFrame_, std::nullopt);
  silent_ = samplesLeft_ == 0;
  if (silent_) {
    samplesLeft_ = std::max(silence.value_or(block_.samples), 0);
  } else if (position_ && !held_) {
    *position_ += int64_t{block_.samples} << block_.format.RateShift();
  }
  return samplesLeft_ > 0 || silence;
}

int StreamChannel::Decode(Buffer buffer, SoundFormat& format) {
  const auto whole = [&] {
    return SoundBlock::BytesFor(buffer, kBufferFrames >> format.RateShift(), format);
  };
  std::span<uint8_t> rest = whole();
  int credit = 0;
  for (int fruitless = 0; !rest.empty() && fruitless < kMaxFruitlessFetches;) {
    const int frameBytes = format.BytesPerFrame();
    int frames = std::min(samplesLeft_, static_cast<int>(rest.size()) / frameBytes);
    if (silent_) {
      std::fill_n(rest.begin(), frames * frameBytes, format.SilenceByte());
    } else if (frames > 0) {
      frames = static_cast<int>(decoder_->Decompress(rest.first(frames * frameBytes)));
      // A block that gives less than it promised is over.
      if (frames == 0) samplesLeft_ = 0;
    }
    if (frames > 0) {
      if (!held_) credit += frames;
      samplesLeft_ -= frames;
      rest = rest.subspan(frames * frameBytes);
      fruitless = 0;
      continue;
    }

    ++fruitless;
    const bool untouched = rest.size() == whole().size();
    if (!FetchBlock()) break;
    if (block_.format == format) continue;
    // A buffer holds one format, so a new one may have to wait for the next.
    if (!untouched) break;
    format = block_.format;
    rest = whole();
  }
  std::fill(rest.begin(), rest.end(), format.SilenceByte());
  return credit;
}

void StreamChannel::Produce(Buffer buffer, int slot) {
  SoundFormat format = block_.format;
  credits_[slot] = Decode(buffer, format);
  const std::span<int16_t> samples = UnpackDecoded(buffer, format);
  if (!std::exchange(fadedIn_, true)) SoundBlock::ApplyEnvelope(samples, format, 0, kStreamFadeIn);
  ConvertUnpacked(buffer, format);
  if (feed_.HasEnded() && (silent_ || samplesLeft_ == 0)) Complete();
}

void StreamChannel::OnBufferHeard(int slot) {
  heardTimeMs_ = Clock::NowMs();
  heard_ += std::exchange(credits_[slot], 0);
}

int StreamChannel::StreamFrame() const {
  const int64_t perFrame = firstFormat_.samples;
  if (perFrame == 0) return 0;
  const int64_t heard = heard_;
  const int64_t guessedMs = held_ ? 0 : std::min(Clock::NowMs() - heardTimeMs_, kMaxGuessedMs);
  const int64_t guessed = guessedMs * kGuessedSamplesPerMs >> firstFormat_.format.RateShift();
  return static_cast<int>((heard + guessed + perFrame / 2) / perFrame);
}

}  // namespace lirra
