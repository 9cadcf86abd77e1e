#include "stream/media/buffer_events.h"

#include <utility>

#include "platform/clock.h"

namespace lirra {

void BufferEvents::Clear() {
  changes_.clear();
  flushPending_ = false;
}

BufferEvents::Codes BufferEvents::TakeIfDue() {
  constexpr int64_t kCheckPeriodMs = 1000;
  const int64_t now = Clock::NowMs();
  if (now < nextCheckMs_) return {};
  nextCheckMs_ = now + kCheckPeriodMs;
  if (std::exchange(flushPending_, false)) changes_.push_back("NetStream.Buffer.Flush");
  return std::exchange(changes_, {});
}

void BufferEvents::Note(std::string_view code) {
  std::erase(changes_, code);
  changes_.push_back(code);
}

}  // namespace lirra
