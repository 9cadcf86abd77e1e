#include "sound/codecs/mp3_sound_decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <utility>

#include "sound/codecs/mp3_frame_header.h"

namespace lirra {
namespace {

// Within the buffers that the library keeps in stock.
constexpr long kMostBuffered = 8192;

}  // namespace

Mp3SoundDecoder::Mp3SoundDecoder() : library_(mpg123_new(nullptr, nullptr), mpg123_delete) {
  // Movies count every frame's samples, and say themselves how many to drop at the start.
  constexpr long kFlags = MPG123_QUIET | MPG123_IGNORE_INFOFRAME | MPG123_NO_READAHEAD | MPG123_SKIP_ID3V2;
  mpg123_param(library_.get(), MPG123_FLAGS, kFlags, 0);
  mpg123_param(library_.get(), MPG123_RESYNC_LIMIT, -1, 0);
}

void Mp3SoundDecoder::Init(bool reset) {
  framesToSkip_ = std::max(info_.seek, 0);
  if (reset || !started_) {
    Restart();
  } else if (framesToSkip_ == 0) {
    // The next block may come before this one has been asked for.
    Feed();
  }
}

void Mp3SoundDecoder::Restart() {
  constexpr long kEveryRate = 0;
  started_ = true;
  mpg123_format_none(library_.get());
  mpg123_format2(library_.get(), kEveryRate, info_.format.Channels(), MPG123_ENC_SIGNED_16);
  if (mpg123_open_feed(library_.get()) != MPG123_OK) library_.reset();
}

// Whole frames are passed over undecoded, but for enough of them to prime the decoder.
void Mp3SoundDecoder::CarryOutSkip() {
  uint64_t left = std::exchange(framesToSkip_, 0);
  const uint64_t delay = std::max(info_.seek, 0);
  while (const auto frame = Mp3::ParseFrameHeader(info_.data)) {
    if (delay + 2 * frame->samples >= left || frame->frameBytes > info_.data.size()) break;
    info_.data = info_.data.subspan(frame->frameBytes);
    left -= frame->samples;
  }
  Restart();
  Discard(left);
}

bool Mp3SoundDecoder::Feed() {
  long buffered = 0;
  mpg123_getstate(library_.get(), MPG123_BUFFERFILL, &buffered, nullptr);
  const size_t count = std::min<size_t>(info_.data.size(), std::max(kMostBuffered - buffered, 0L));
  if (count == 0 || mpg123_feed(library_.get(), info_.data.data(), count) != MPG123_OK) return false;
  info_.data = info_.data.subspan(count);
  return true;
}

size_t Mp3SoundDecoder::Decode(std::span<uint8_t> out) {
  if (framesToSkip_ > 0) CarryOutSkip();
  size_t produced = 0;
  while (library_ && produced < out.size()) {
    size_t count = 0;
    const int status = mpg123_read(library_.get(), &out[produced], out.size() - produced, &count);
    produced += count;
    if (status == MPG123_ERR) library_.reset();
    if (status == MPG123_DONE || (status == MPG123_NEED_MORE && !Feed())) break;
  }
  return produced;
}

}  // namespace lirra
