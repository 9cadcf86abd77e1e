// A shared object and its file.
#include <algorithm>
#include <utility>

#include "net/security/security_context.h"
#include "net/security/security_scope.h"
#include "platform/platform_file.h"
#include "player/player.h"
#include "script/objects/script_object.h"
#include "stream/amf/amf_reader.h"
#include "stream/amf/amf_writer.h"
#include "stream/connection/status_report.h"
#include "stream/settings/settings_manager.h"
#include "stream/shared_objects/container_links.h"
#include "stream/shared_objects/shared_object.h"
#include "stream/shared_objects/shared_object_file.h"
#include "stream/shared_objects/shared_object_list.h"

namespace lirra {
namespace {

bool EnsureDeleted(std::string_view path) {
  return PlatformFile::Delete(path) || !PlatformFile::Exists(path);
}

// What a player that died while writing here has left behind goes too.
bool ReplaceFile(std::string_view path, std::span<const uint8_t> bytes) {
  const std::string_view folder = path.substr(0, path.rfind('/'));
  if (!PlatformFile::CreateDirectoryPath(folder)) return false;
  PlatformFile::RemoveLeftoverScratch(folder);
  return PlatformFile::ReplaceContents(path, bytes, PlatformFile::Readers::UserOnly);
}

}  // namespace

// Asked afresh each time, since other objects and other players take hashed names too.
SharedObjectPaths SharedObject::FindPaths(const SharedObjectStore& store) const {
  SharedObjectPaths paths = store.ObjectPaths(identity_.address);
  if (movie_.IsPrivileged() && PlatformFile::Exists(paths.legacyFile)) paths.existingFile = paths.legacyFile;
  return paths;
}

void SharedObject::ReadFile() {
  const std::optional<SharedObjectStore> store = player_.sharedObjects->OpenStore();
  const RootedObject<> data = data_;
  if (!store || !data) return;
  const SharedObjectPaths paths = FindPaths(*store);
  const std::string& path = paths.existingFile.empty() ? paths.oldLayoutFile : paths.existingFile;
  const std::string bytes = PlatformFile::ReadAll(path, SharedObjectFile::kMaxSize).value_or("");
  const std::optional<SharedObjectFile> file = SharedObjectFile::Parse(AsBytes(bytes));
  if (!file || file->name != identity_.address.name) return;

  AmfReader reader(player_, file->members);
  readingFile_ = true;
  const AmfReader::DataSummary summary = reader.ReadDataMembers(*data, file->members.size(), IsRemote());
  readingFile_ = false;
  if (data != data_) return;
  reserved_ = file->reserved;
  revision_ = summary.revision;
  ContainerLinks::UnlinkAll(*data);  // Whatever the constructors of its members have linked meanwhile.
  ContainerLinks::LinkAll(*data);
  const std::span<PropertySlot> slots = data->Slots();
  changesPending_ = IsRemote() && std::any_of(slots.begin(), slots.end(),
                                              [](const PropertySlot& slot) { return slot.markByte != 0; });

  if (paths.oldLayoutFile.empty() || !reader.Ok()) return;
  migratedFile_ = paths.oldLayoutFile;
  dirty_ = true;
  WriteFile(AskUser::Yes);
}

bool SharedObject::BuildFile(AmfWriter& image, const SharedObjectPaths& paths) {
  const RootedObject<> data = data_;
  const size_t start = SharedObjectFile::Begin(image, reserved_, identity_.address.name);
  const bool hasMembers = image.WriteDataMembers(*data, revision_, IsRemote());
  SharedObjectFile::End(image, start, paths.hashed ? identity_.address.relativePath : "");
  return hasMembers;
}

size_t SharedObject::Size() {
  if (!data_) return 0;
  const auto store = identity_.flags.keptOnDisk ? player_.sharedObjects->OpenStore() : std::nullopt;
  AmfWriter image(player_);
  return BuildFile(image, store ? FindPaths(*store) : SharedObjectPaths()) && image.Ok() ? image.Size() : 0;
}

FlushOutcome SharedObject::WriteFile(AskUser ask, int64_t minimumSize) {
  if (!identity_.flags.keptOnDisk || !data_) return FlushOutcome::Failed;
  if (!dirty_ && minimumSize == 0) return FlushOutcome::Written;
  const SecurityScope scope(player_, &movie_);
  const int64_t limit = player_.settingsManager->StorageLimit(movie_);
  if (!dirty_ && (limit > minimumSize || limit == kUnlimitedStorage)) return FlushOutcome::Written;
  return data_ ? Store(ask, minimumSize, limit) : FlushOutcome::Failed;
}

FlushOutcome SharedObject::Store(AskUser ask, int64_t minimumSize, int64_t limit) {
  const std::optional<SharedObjectStore> store = player_.sharedObjects->OpenStore();
  if (!store) return FlushOutcome::Failed;
  const SharedObjectPaths paths = FindPaths(*store);
  AmfWriter image(player_);
  const bool hasMembers = BuildFile(image, paths);
  if (!image.Ok()) return FlushOutcome::Failed;

  // Giving room back needs no permission.
  if (limit != kUnlimitedStorage && (hasMembers || minimumSize > 0)) {
    const int64_t needed = std::max<int64_t>(minimumSize, std::ssize(image.Bytes())) +
                           store->DiskUsage(identity_.address.site, paths.existingFile);
    if (needed > limit) {
      if (ask == AskUser::No || limit == kNeverStore) return FlushOutcome::Failed;
      player_.settingsManager->RequestStorage(movie_, needed, serial_);
      return FlushOutcome::Pending;
    }
  }

  const std::string& target = movie_.IsPrivileged() ? paths.legacyFile : paths.file;
  if (!(hasMembers ? ReplaceFile(target, image.Bytes())
                   : EnsureDeleted(paths.legacyFile) && EnsureDeleted(paths.file)))
    return FlushOutcome::Failed;
  PlatformFile::Delete(std::exchange(migratedFile_, {}));
  dirty_ = false;
  return FlushOutcome::Written;
}

void SharedObject::FinishPendingFlush(int64_t neededBytes) {
  const bool written = StorageCovers(player_.settingsManager->StorageLimit(movie_), neededBytes) &&
                       WriteFile(AskUser::No) == FlushOutcome::Written;
  SendStatus(written ? StatusReport{"SharedObject.Flush.Success"}
                     : StatusReport{"SharedObject.Flush.Failed", StatusLevel::Error});
}

}  // namespace lirra
