#include "sound/sound_mixer.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/player.h"

namespace lirra {
namespace {

constexpr int kMaxChannels = 32;
constexpr int kMaxChannelsBeforeVersion8 = 8;
// Half the time that a buffer lasts.
constexpr std::chrono::milliseconds kRefillPeriod(SoundChannel::kBufferFrames * 1000 /
                                                  AudioOutput::kSampleRate / 2);

}  // namespace

SoundMixer::SoundMixer() { output_.AddVoice(*this); }

SoundMixer::~SoundMixer() {
  {
    const std::lock_guard lock(mixMutex_);
    quitting_ = true;
    if (open_) Close();
  }
  stateChanged_.notify_one();
  if (thread_.joinable()) thread_.join();
  output_.RemoveVoice(*this);
}

// ---- The player thread ----

bool SoundMixer::HasRoomFor(int version) const {
  int total = 0, old = 0;
  for (const auto& channel : channels_) {
    if (!channel->playing_) continue;
    ++total;
    old += channel->version_ < 8;
  }
  return total < kMaxChannels && (version >= 8 || old < kMaxChannelsBeforeVersion8);
}

bool SoundMixer::AddChannel(std::shared_ptr<SoundChannel> channel, int version) {
  ReapChannels();
  if (!HasRoomFor(version) || !channel->Prepare()) return false;
  channel->version_ = version;
  channel->transform_ = SoundTransform::InForceFor(channel->transformClip_.Get());

  const std::lock_guard mixLock(mixMutex_);
  if (!open_ && !Open()) return false;
  channel->playing_ = true;
  const std::lock_guard ringLock(ringMutex_);
  channels_.push_back(std::move(channel));
  return true;
}

bool SoundMixer::IsPlaying(const CharacterRecord& sound) const {
  return std::any_of(channels_.begin(), channels_.end(), [&](const auto& channel) {
    return channel->playing_ && channel->Character() == &sound;
  });
}

template <typename Matches>
void SoundMixer::StopWhere(Matches matches) {
  for (const auto& channel : channels_) {
    if (matches(*channel)) channel->playing_ = false;
  }
  ReapChannels();
}

void SoundMixer::StopChannel(const SoundChannel& channel) {
  StopWhere([&](const SoundChannel& each) { return &each == &channel; });
}

void SoundMixer::StopSound(const CharacterRecord& sound) {
  StopWhere([&](const SoundChannel& each) { return each.Character() == &sound; });
}

void SoundMixer::StopMovieSounds(const Timeline& owner, std::optional<std::string_view> exportName) {
  StopWhere([&](const SoundChannel& each) {
    const CharacterRecord* sound = each.Character();
    return each.owner_.Get() == &owner && (!exportName || (sound && sound->exportName == exportName));
  });
}

void SoundMixer::StopAll() {
  StopWhere([](const SoundChannel&) { return true; });
}

void SoundMixer::ReleaseMovie(const Timeline& timeline) {
  Timeline* root = timeline.player.rootMovie;
  for (const auto& channel : channels_) {
    if (channel->transformClip_.Get() == &timeline)
      channel->SetTransformClip(root == &timeline ? nullptr : root);
  }
}

void SoundMixer::PublishTransforms() {
  const std::lock_guard lock(mixMutex_);
  for (const auto& channel : channels_)
    channel->transform_ = SoundTransform::InForceFor(channel->transformClip_.Get());
}

void SoundMixer::ReapChannels() {
  const auto isPlaying = [](const auto& channel) { return channel->IsPlaying(); };
  if (std::all_of(channels_.begin(), channels_.end(), isPlaying)) return;
  std::vector<std::shared_ptr<SoundChannel>> playing, ended;
  {
    const std::lock_guard mixLock(mixMutex_);
    for (const auto& channel : channels_) (isPlaying(channel) ? playing : ended).push_back(channel);
    const std::lock_guard ringLock(ringMutex_);
    channels_.swap(playing);
  }
  for (const auto& channel : ended) {
    if (channel->completed_ && channel->soundObject_)
      channel->player_.finishedSounds.push_back(channel->soundObject_);
  }
}

// The ring is first filled a moment later, so that sounds which one frame starts begin together.
bool SoundMixer::Open() {
  if (!output_.Hold()) return false;
  ring_.resize(SoundChannel::kMaxBuffers);
  open_ = justOpened_ = true;
  idleMixes_ = 0;
  if (!output_.IsDisconnected() && !thread_.joinable()) thread_ = std::thread([this] { KeepFilling(); });
  stateChanged_.notify_one();
  return true;
}

void SoundMixer::PullOutput(std::span<int16_t> samples) {
  while (!samples.empty()) {
    {
      const std::lock_guard lock(mixMutex_);
      FillBuffers();
    }
    const size_t count = std::min(samples.size(), kBufferSamples - samplesPlayed_);
    output_.Render(samples.first(count));
    samples = samples.subspan(count);
  }
}

// ---- The mixer thread ----

void SoundMixer::KeepFilling() {
  std::unique_lock lock(mixMutex_);
  for (;;) {
    stateChanged_.wait(lock, [this] { return open_ || quitting_; });
    if (stateChanged_.wait_for(lock, kRefillPeriod, [this] { return quitting_; })) return;
    FillBuffers();
  }
}

void SoundMixer::FillBuffers() {
  if (!open_) return;
  int filled = 0;
  // On a machine that mixes no faster than it plays, the lock must still be let go of.
  for (std::optional<int> slot; filled < 2 * bufferCount_ && (slot = FreeSlot()); ++filled) {
    MixInto(*slot);
    const std::lock_guard lock(ringMutex_);
    ++queued_;
  }
  if (!std::exchange(justOpened_, false) && filled >= bufferCount_ - 1)
    bufferCount_ = std::min(bufferCount_ + 1, SoundChannel::kMaxBuffers);
  if (idleMixes_ > bufferCount_) Close();
}

std::optional<int> SoundMixer::FreeSlot() {
  const std::lock_guard lock(ringMutex_);
  if (queued_ >= bufferCount_) return std::nullopt;
  return (firstQueued_ + queued_) % SoundChannel::kMaxBuffers;
}

void SoundMixer::MixInto(int slot) {
  std::array<int32_t, kBufferSamples> sum{};
  Samples samples;
  ++idleMixes_;
  for (const auto& channel : channels_) {
    if (!channel->playing_) continue;
    idleMixes_ = 0;
    channel->Produce(samples, slot);
    channel->transform_.Apply(samples, AudioOutput::kChannels);
    for (size_t i = 0; i < kBufferSamples; ++i) sum[i] += samples[i];
  }
  std::transform(sum.begin(), sum.end(), ring_[slot].begin(), SaturateSample<int32_t>);
}

void SoundMixer::Close() {
  open_ = false;
  output_.Release();
  const std::lock_guard lock(ringMutex_);
  queued_ = 0;
  samplesPlayed_ = 0;
}

// ---- The device's thread ----

void SoundMixer::AddSamplesTo(std::span<int16_t> out) {
  const std::lock_guard lock(ringMutex_);
  while (!out.empty() && queued_ > 0) {
    const size_t count = std::min(out.size(), kBufferSamples - samplesPlayed_);
    const int16_t* mixed = &ring_[firstQueued_][samplesPlayed_];
    for (size_t i = 0; i < count; ++i) out[i] = SaturateSample(out[i] + mixed[i]);
    out = out.subspan(count);
    samplesPlayed_ += count;
    if (samplesPlayed_ < kBufferSamples) return;

    for (const auto& channel : channels_) channel->OnBufferHeard(firstQueued_);
    firstQueued_ = (firstQueued_ + 1) % SoundChannel::kMaxBuffers;
    --queued_;
    samplesPlayed_ = 0;
  }
}

}  // namespace lirra
