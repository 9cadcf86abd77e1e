#include "net/transfers/download_stream.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "foundation/tasks/io_task_registry.h"
#include "net/policy/policy_manager.h"
#include "net/transfers/file_reference.h"
#include "platform/random_bytes.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/clip_ref.h"
#include "script/objects/script_object.h"

namespace lirra {

DownloadStream::DownloadStream(ScriptObject& subject, SecurityContext& owner, Url source, std::string path)
    : HttpLoadStream(subject.GetPlayer()),
      subject_(subject.GetWeakRef()),
      requester_(owner),
      path_(std::move(path)) {
  url = std::move(source);
}

ScriptObject* DownloadStream::Subject() const { return subject_ ? subject_->Resolve() : nullptr; }

void DownloadStream::StartAfterPolicy() { AskPolicy(url.text, url.text); }

bool DownloadStream::CheckUrl(std::string_view text) {
  SetOnHold(true);
  AskPolicy(UrlToJudge(text, url.text), text);
  return !IsDetached();
}

void DownloadStream::AskPolicy(std::string_view target, std::string_view shownAs) {
  Player& player = *Owner();
  auto request =
      std::make_unique<PolicyCheckRequest>(player, &requester_, target, [&player, id = Id()](bool allowed) {
        if (IoTask* stream = player.settings.IoTasks().FindLive(id)) {
          static_cast<DownloadStream*>(stream)->OnPolicyDecision(allowed);
        }
      });
  request->targetText = shownAs;
  request->exactRules = true;
  player.policies->CheckRequest(std::move(request));
}

void DownloadStream::OnPolicyDecision(bool allowed) {
  if (!allowed) {
    ScriptObject* subject = Subject();
    Abandon();
    if (subject) FileEvent::SendSecurityError(*subject);
  } else if (std::exchange(started_, true)) {
    SetOnHold(false);
  } else {
    Start();
  }
}

bool DownloadStream::Open() {
  if (ScriptObject* subject = Subject()) FileEvent::Send(*subject, "onOpen");
  return true;
}

bool DownloadStream::CreatePartFile() {
  const std::string folder = path_.substr(0, path_.rfind('/') + 1);
  std::array<uint8_t, 8> random;
  if (!PlatformRandomBytes(random) || (!folder.empty() && !PlatformFile::CreateDirectoryPath(folder)))
    return false;

  StrBuf name(folder + ".download-");
  for (const uint8_t byte : random) name.AppendHexByte(byte);
  partFile_ = PlatformFile::Open(name.Str(), FileMode::WriteThrough);
  if (partFile_) partPath_ = name.Take();
  return partFile_.has_value();
}

void DownloadStream::OnData(std::span<const uint8_t> bytes) {
  constexpr int64_t kLargestWithoutProgress = 11;
  if ((!partFile_ && !CreatePartFile()) || partFile_->Write(bytes) != bytes.size()) return OnFail();
  received_ += std::ssize(bytes);
  progressPending_ = std::max(received_, total_) > kLargestWithoutProgress;
}

void DownloadStream::OnComplete() {
  // An empty body has made no file, and counts as a failure.
  if (!partFile_) return OnFail();

  // Closing waits until every byte is on the disk, which for a large file would hold up many frames.
  const auto file = std::make_shared<PlatformFile>(*std::exchange(partFile_, std::nullopt));
  const bool started = WorkAfterTransfer(
      [this, file] { Post([this, closed = file->Close()] { closed ? PutInPlace() : OnFail(); }); });
  if (!started) OnFail();
}

void DownloadStream::PutInPlace() {
  if (!PlatformFile::Replace(partPath_, path_)) return OnFail();
  partPath_.clear();
  Poll();
  EndWith("onComplete");
}

void DownloadStream::Poll() {
  ScriptObject* subject = Subject();
  if (!subject) return Abandon();
  if (std::exchange(progressPending_, false)) FileEvent::SendProgress(*subject, received_, total_);
}

void DownloadStream::EndWith(std::string_view event) {
  ScriptObject* subject = Subject();
  Abandon();
  if (subject) FileEvent::Send(*subject, event);
}

void DownloadStream::Abandon() {
  partFile_.reset();
  if (!partPath_.empty()) PlatformFile::Delete(std::exchange(partPath_, {}));
  subject_ = nullptr;
  Release();
}

}  // namespace lirra
