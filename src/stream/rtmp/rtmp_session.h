// What the queues of one connection share with its threads. Until the server has accepted the connect
// command, that command is the only message that any queue lets out. Any thread may call it; its lock comes
// last.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/sync_event.h"
#include "stream/rtmp/message_list.h"
#include "stream/rtmp/rtmp_connection.h"

namespace lirra {

class RtmpSession {
 public:
  SyncEvent wake;  // Rouses the thread that sends.
  RtmpConnection output{wake};

  void SetConnectCommand(MediaMessagePtr command);
  MediaMessagePtr TakeConnectCommand();
  void Accept();
  bool IsAccepted() const { return accepted_; }

  // Keeps a message for a stream that has not been given its id yet.
  void Hold(MediaMessagePtr message);
  void MoveHeldMessages(uint32_t streamId, MediaKind kind, MessageList& target);

  // A list has outgrown its limit. Messages cannot be left out unnoticed, so the connection has to end.
  void ReportOverflow();
  bool HasOverflowed() const { return overflowed_; }

 private:
  std::atomic<bool> accepted_ = false;
  std::atomic<bool> overflowed_ = false;
  std::mutex mutex_;
  MediaMessagePtr connectCommand_;
  MessageList held_;
};

}  // namespace lirra
