#include "stream/rtmp/rtmp_session.h"

#include <utility>

namespace lirra {

void RtmpSession::SetConnectCommand(MediaMessagePtr command) {
  const std::lock_guard lock(mutex_);
  connectCommand_ = std::move(command);
}

MediaMessagePtr RtmpSession::TakeConnectCommand() {
  const std::lock_guard lock(mutex_);
  return std::move(connectCommand_);
}

void RtmpSession::Accept() {
  accepted_ = true;
  wake.Set();
}

void RtmpSession::Hold(MediaMessagePtr message) {
  const std::lock_guard lock(mutex_);
  held_.IsOverfull() ? ReportOverflow() : held_.Push(std::move(message));
}

void RtmpSession::MoveHeldMessages(uint32_t streamId, MediaKind kind, MessageList& target) {
  const std::lock_guard lock(mutex_);
  held_.MoveTo(target,
               [&](const MediaMessage& held) { return held.streamId == streamId && held.Kind() == kind; });
}

void RtmpSession::ReportOverflow() {
  overflowed_ = true;
  wake.Set();
}

}  // namespace lirra
