#include "platform/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/platform_file.h"

namespace lirra {
namespace {

// The system's locks on two of the file's bytes: one is the mutex, and all who are attached share the other.
enum class SharedLock { Mutex, Attached };

constexpr std::chrono::microseconds kSharedLockRetry{200};

bool SetSharedLock(int descriptor, SharedLock which, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(which);
  lock.l_len = 1;
  return fcntl(descriptor, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

std::unique_ptr<SharedMemory> SharedMemory::OpenLocked(const std::string& path, size_t size, int timeoutMs) {
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
  if (descriptor < 0) return nullptr;
  std::unique_ptr<SharedMemory> memory(new SharedMemory(descriptor));
  return memory->Lock(timeoutMs) && memory->Attach(size) ? std::move(memory) : nullptr;
}

SharedMemory::~SharedMemory() {
  if (!bytes_.empty()) munmap(bytes_.data(), bytes_.size());
  close(descriptor_);
}

bool SharedMemory::Attach(size_t size) {
  struct stat status {};
  if (fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid() ||
      (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    return false;
  }
  const auto length = static_cast<off_t>(size);
  PlatformFile::FailWritesPastSizeLimit();
  fresh_ = SetSharedLock(descriptor_, SharedLock::Attached, F_WRLCK);
  // Touching a page that the file lacks would end the process.
  const bool backed = fresh_ ? ftruncate(descriptor_, 0) == 0 && posix_fallocate(descriptor_, 0, length) == 0
                             : status.st_size >= length;
  if (!backed || !SetSharedLock(descriptor_, SharedLock::Attached, F_RDLCK)) return false;
  void* start = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor_, 0);
  if (start != MAP_FAILED) bytes_ = {static_cast<uint8_t*>(start), size};
  return start != MAP_FAILED;
}

bool SharedMemory::Lock(int timeoutMs) {
  const int64_t deadline = Clock::SystemMs() + timeoutMs;
  while (!SetSharedLock(descriptor_, SharedLock::Mutex, F_WRLCK)) {
    if (Clock::SystemMs() >= deadline) return false;
    std::this_thread::sleep_for(kSharedLockRetry);
  }
  return true;
}

void SharedMemory::Unlock() { SetSharedLock(descriptor_, SharedLock::Mutex, F_UNLCK); }

}  // namespace lirra
