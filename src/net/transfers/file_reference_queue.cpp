#include "net/transfers/file_reference_queue.h"

#include <utility>

#include "foundation/tasks/io_task_registry.h"
#include "net/security/security_context.h"
#include "net/security/security_scope.h"
#include "net/transfers/download_stream.h"
#include "net/transfers/file_reference.h"
#include "net/transfers/file_upload.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

ScriptObject* ConstructFileReference(Player& player) {
  ScriptObject* found = player.GetGlobalObject();
  for (const std::string_view name : {"lirra", "net", "FileReference"}) {
    if (found) found = found->Get(name).ObjectOrNull();
  }
  return found ? player.Construct(*found).ObjectOrNull() : nullptr;
}

}  // namespace

FileReferenceQueue& FileReferenceQueue::Of(Player& player) {
  if (!player.fileTransfers) player.fileTransfers = std::make_unique<FileReferenceQueue>(player);
  return *player.fileTransfers;
}

FileReferenceQueue::~FileReferenceQueue() {
  ForEachTransfer([](FileTransfer& transfer) { transfer.Abandon(); });
}

void FileReferenceQueue::Browse(ScriptObject& subject, SecurityContext& owner, std::vector<FileFilter> filters,
                                bool multiple) {
  FileChoice choice;
  choice.multiple = multiple;
  choice.filters = std::move(filters);
  Show({.subject = &subject, .owner = &owner, .isForList = multiple}, std::move(choice));
}

void FileReferenceQueue::Download(ScriptObject& subject, SecurityContext& owner, Url source,
                                  std::string suggestedName) {
  FileChoice choice;
  choice.purpose = FilePurpose::Download;
  choice.initialPath = std::move(suggestedName);
  Show({.subject = &subject, .owner = &owner, .download = std::move(source)}, std::move(choice));
}

void FileReferenceQueue::Show(Dialog dialog, FileChoice choice) {
  choice.site = dialog.owner->url.DomainText(true);
  dialog_ = std::make_shared<Dialog>(std::move(dialog));
  // The movie may have been replaced by the time the user answers.
  player_.StartBrowseForFiles(choice, [asked = std::weak_ptr(dialog_)](std::vector<std::string> paths) {
    if (const auto waiting = asked.lock()) waiting->answer = std::move(paths);
  });
}

void FileReferenceQueue::Upload(ScriptObject& subject, SecurityContext& owner, const FileReference& file,
                                Url target) {
  bool busy = false;
  ForEachTransfer([&](FileTransfer& transfer) {
    auto* earlier = transfer.Subject() == &subject ? dynamic_cast<FileUpload*>(&transfer) : nullptr;
    if (!earlier) return;
    if (earlier->IsSending()) busy = true;
    if (!earlier->HasStarted()) earlier->Abandon();
  });
  if (busy) return;
  auto* upload = new FileUpload(subject, file, std::move(target));
  transfers_.push_back(upload->Id());
  upload->StartAfterPolicy(owner);
}

void FileReferenceQueue::Cancel(const ScriptObject& subject) {
  if (dialog_ && dialog_->subject == &subject) dialog_->cancelled = true;
  ForEachTransfer([&](FileTransfer& transfer) {
    if (transfer.Subject() == &subject) transfer.Cancel();
  });
}

void FileReferenceQueue::Service() {
  if (dialog_ && dialog_->answer) {
    Conclude(*dialog_);
    dialog_.reset();
  }
  ForEachTransfer([](FileTransfer& transfer) { transfer.Poll(); });

  IoTaskRegistry& tasks = player_.settings.IoTasks();
  if (std::erase_if(transfers_, [&](IoTaskId id) { return !tasks.FindLive(id); })) tasks.PurgeFinished();
}

void FileReferenceQueue::Conclude(const Dialog& dialog) {
  ScriptObject& subject = *dialog.subject;
  const std::vector<std::string>& paths = *dialog.answer;
  if (paths.empty() || paths.front().empty()) return FileEvent::Send(subject, "onCancel");

  if (dialog.isForList) {
    FillList(subject, paths);
  } else if (auto* file = subject.PeerAs<FileReference>()) {
    file->path = paths.front();
    file->uploadable = !dialog.download;
  }
  FileEvent::Send(subject, "onSelect");

  if (!dialog.download || dialog.cancelled) return;
  auto* stream = new DownloadStream(subject, *dialog.owner, *dialog.download, paths.front());
  transfers_.push_back(stream->Id());
  stream->StartAfterPolicy();
}

void FileReferenceQueue::FillList(ScriptObject& list, const std::vector<std::string>& paths) {
  const auto scope = SecurityScope::FromObject(player_, &list);
  for (const std::string& path : paths) {
    ScriptObject* files = list.GetOwn("fileList").value_or(ScriptValue()).ObjectOrNull();
    ScriptObject* element = files ? ConstructFileReference(player_) : nullptr;
    if (!element) return;
    FileReference& file = FileReference::AttachTo(*element);
    file.path = path;
    file.uploadable = true;
    files->ArrayPush(ScriptValue::FromObject(element));
  }
}

// The action may run scripts, which start and end transfers.
void FileReferenceQueue::ForEachTransfer(const std::function<void(FileTransfer&)>& action) {
  IoTaskRegistry& tasks = player_.settings.IoTasks();
  for (const IoTaskId id : std::vector(transfers_)) {
    if (IoTask* task = tasks.FindLive(id)) {
      const IoTask::Pin pin(*task);
      action(dynamic_cast<FileTransfer&>(*task));
    }
  }
}

}  // namespace lirra
