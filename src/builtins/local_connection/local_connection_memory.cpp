#include "builtins/local_connection/local_connection_memory.h"

#include <bit>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/platform_file.h"
#include "platform/platform_paths.h"
#include "platform/shared_memory.h"

namespace lirra {
namespace {

constexpr std::string_view kBlockFileName = "CorvantineLocalConnection";
constexpr uint32_t kBlockVersion = 1;

static_assert(sizeof(LocalConnectionBlock) == 64528 && std::endian::native == std::endian::little);

}  // namespace

LocalConnectionMemory::LocalConnectionMemory() {
  const std::string folder = PlatformPaths::Current().runtime;
  if (folder.empty() || !PlatformFile::CreateDirectoryPath(folder)) return;
  shared_ = SharedMemory::OpenLocked(JoinPath(folder, kBlockFileName), sizeof(LocalConnectionBlock),
                                     kDefaultTimeoutMs);
  if (!shared_) return;
  if (shared_->IsFresh()) {
    Block().version = kBlockVersion;
    Block().created = 1;
  }
  const bool compatible = Block().version == kBlockVersion;
  shared_->Unlock();
  if (!compatible) shared_.reset();
}

LocalConnectionMemory::~LocalConnectionMemory() = default;

LocalConnectionBlock& LocalConnectionMemory::Block() const {
  return *reinterpret_cast<LocalConnectionBlock*>(shared_->Bytes().data());
}

LocalConnectionMemory::Lock::Lock(LocalConnectionMemory& memory, int timeoutMs)
    : memory_(memory), held_(memory.shared_ && (memory.lockDepth_ > 0 || memory.shared_->Lock(timeoutMs))) {
  if (held_ && memory.lockDepth_++ == 0) memory.lockTime_ = static_cast<uint32_t>(Clock::SystemMs());
}

LocalConnectionMemory::Lock::~Lock() {
  if (held_ && --memory_.lockDepth_ == 0) memory_.shared_->Unlock();
}

}  // namespace lirra
