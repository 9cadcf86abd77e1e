// Memory that the processes of one user share, with a lock. It is a mapped file, so the system frees the lock of
// a process that dies. It is all zeros whenever it is opened with nobody else attached, which rids it of
// whatever crashed processes have left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace lirra {

class SharedMemory {
 public:
  // It comes back locked. Null when the file cannot be used or is not private to the user.
  static std::unique_ptr<SharedMemory> OpenLocked(const std::string& path, size_t size, int timeoutMs);
  ~SharedMemory();
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  // Whether nobody else was attached when it was opened.
  bool IsFresh() const { return fresh_; }
  std::span<uint8_t> Bytes() const { return bytes_; }

  // It does not nest, and also keeps two of these in one process apart.
  bool Lock(int timeoutMs);
  void Unlock();

 private:
  explicit SharedMemory(int descriptor) : descriptor_(descriptor) {}

  bool Attach(size_t size);

  const int descriptor_;
  bool fresh_ = false;
  std::span<uint8_t> bytes_;
};

}  // namespace lirra
