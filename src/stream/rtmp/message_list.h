// Messages in the order of their arrival, with a running total of their memory. A message keeps its size
// while it is listed. The list has no lock of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <utility>

#include "stream/rtmp/media_message.h"

namespace lirra {

class MessageList {
 public:
  // What one list may hold before its peer counts as hostile or hopelessly stalled.
  static constexpr size_t kMaxFootprint = 32 << 20;

  bool empty() const { return messages_.empty(); }
  size_t size() const { return messages_.size(); }
  auto begin() const { return messages_.begin(); }
  auto end() const { return messages_.end(); }
  const MediaMessage& Front() const { return *messages_.front(); }
  const MediaMessage& Back() const { return *messages_.back(); }
  size_t Footprint() const { return footprint_; }
  bool IsOverfull() const { return footprint_ > kMaxFootprint; }

  void Push(MediaMessagePtr message) {
    footprint_ += message->Footprint();
    messages_.push_back(std::move(message));
  }

  // Null when the list is empty.
  MediaMessagePtr Pop() {
    return PopFirst([](const MediaMessage&) { return true; });
  }

  template <typename Predicate>
  MediaMessagePtr PopFirst(Predicate matches) {
    const auto found = std::find_if(messages_.begin(), messages_.end(),
                                    [&](const MediaMessagePtr& message) { return matches(*message); });
    if (found == messages_.end()) return nullptr;
    MediaMessagePtr message = std::move(*found);
    messages_.erase(found);
    footprint_ -= message->Footprint();
    return message;
  }

  // Moves the matching messages to the end of `target`.
  template <typename Predicate>
  void MoveTo(MessageList& target, Predicate matches) {
    MessageList kept;
    for (MediaMessagePtr& message : messages_) {
      MessageList& list = matches(*message) ? target : kept;
      list.Push(std::move(message));
    }
    *this = std::move(kept);
  }

  void Clear() {
    messages_.clear();
    footprint_ = 0;
  }

 private:
  std::deque<MediaMessagePtr> messages_;
  size_t footprint_ = 0;
};

}  // namespace lirra
