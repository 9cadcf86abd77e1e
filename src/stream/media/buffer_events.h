// What has happened to a buffer since its script was last told. A buffer on the edge fills and empties all
// the time, so it is reported once a second at most. It has no lock of its own.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace lirra {

class BufferEvents {
 public:
  using Codes = std::vector<std::string_view>;

  void NoteEmpty() { Note("NetStream.Buffer.Empty"); }
  void NoteFull() { Note("NetStream.Buffer.Full"); }
  void NoteFlush() { flushPending_ = true; }
  void Clear();
  // Each status code once, in the order in which they last happened, and a flush after them.
  Codes TakeIfDue();

 private:
  void Note(std::string_view code);

  Codes changes_;
  bool flushPending_ = false;
  int64_t nextCheckMs_ = 0;
};

}  // namespace lirra
