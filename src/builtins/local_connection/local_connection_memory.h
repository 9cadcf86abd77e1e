// The block in which all players of one user meet: room for one message, and the list of connection names.
// Any process of the user can write it, so nothing read from it is trusted. It is only reached through a
// Lock.
#pragma once

#include <cstdint>
#include <memory>

namespace lirra {

class SharedMemory;

// All players must agree on this layout.
struct LocalConnectionBlock {
  uint32_t version;
  uint32_t created;
  uint32_t postTime;       // Of the pending message, on the clock that all processes share.
  uint32_t messageLength;  // 0 while none is pending.
  uint8_t message[40960];
  char names[23552];
};

class LocalConnectionMemory {
 public:
  static constexpr int kDefaultTimeoutMs = 500;

  // Locks of one memory may nest. One fails when another player keeps the block for longer than the time-out,
  // and always when there is no block that this player can use.
  class Lock {
   public:
    explicit Lock(LocalConnectionMemory& memory, int timeoutMs = kDefaultTimeoutMs);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    explicit operator bool() const { return held_; }
    LocalConnectionBlock& operator*() const { return memory_.Block(); }
    LocalConnectionBlock* operator->() const { return &memory_.Block(); }
    // When the outermost lock was taken, in milliseconds that wrap.
    uint32_t Time() const { return memory_.lockTime_; }

   private:
    LocalConnectionMemory& memory_;
    bool held_;
  };

  LocalConnectionMemory();
  ~LocalConnectionMemory();

 private:
  LocalConnectionBlock& Block() const;

  std::unique_ptr<SharedMemory> shared_;
  int lockDepth_ = 0;
  uint32_t lockTime_ = 0;
};

}  // namespace lirra
