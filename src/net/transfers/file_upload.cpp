#include "net/transfers/file_upload.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/tasks/io_task_registry.h"
#include "net/policy/policy_manager.h"
#include "net/transfers/file_reference.h"
#include "platform/clock.h"
#include "platform/platform_file.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/script_object.h"

namespace lirra {

FileUpload::FileUpload(ScriptObject& subject, const FileReference& file, Url url)
    : IoTask(subject.GetPlayer().settings.IoTasks(), &subject.GetPlayer()),
      subject_(&subject),
      url_(std::move(url)),
      path_(file.path),
      form_(file.Name(), Clock::Now31()) {}

void FileUpload::StartAfterPolicy(SecurityContext& owner) {
  Player& player = *Owner();
  auto decide = [&player, id = Id()](bool allowed) {
    auto* upload = static_cast<FileUpload*>(player.settings.IoTasks().FindLive(id));
    if (!upload) return;
    if (allowed) return upload->Start();
    const RootedObject<> subject = upload->subject_;
    upload->Abandon();
    FileEvent::SendSecurityError(*subject);
  };
  auto request = std::make_unique<PolicyCheckRequest>(player, &owner, url_.text, std::move(decide));
  request->exactRules = true;
  player.policies->CheckRequest(std::move(request));
}

void FileUpload::Start() {
  started_ = true;
  SetFinished(false);
  const auto end = [this](bool sent) {
    request_.Close();
    outcome_ = sent ? Outcome::Complete : Outcome::Failed;
    SetFinished(true);
  };
  if (!worker_.Start([this, end] { end(Send()); })) end(false);
}

bool FileUpload::Send() {
  constexpr int64_t kLargestWithoutProbe = 10240;
  constexpr int kMaxRequests = 4;
  auto file = PlatformFile::IsRegularFile(path_) ? PlatformFile::Open(path_, FileMode::Read) : std::nullopt;
  total_ = file ? file->Size() : 0;
  if (total_ <= 0) return false;

  request_.Open(url_.host, url_.port, url_.IsSecure());
  openPending_ = true;
  int requests = 0;
  // An empty request goes ahead of a large one, and whatever the server makes of it the file follows.
  if (total_ > kLargestWithoutProbe) {
    if (!request_.BeginPost(url_.path, {form_.contentTypeHeader}, 0)) return false;
    request_.EndPost();
    ++requests;
  }
  auto answer = HttpRequest::StatusClass::SendAgain;
  while (answer == HttpRequest::StatusClass::SendAgain && requests++ < kMaxRequests) answer = PostForm(*file);
  return answer == HttpRequest::StatusClass::Accepted;
}

HttpRequest::StatusClass FileUpload::PostForm(PlatformFile& file) {
  constexpr int64_t kPieceSize = 32768;
  const int64_t length = std::ssize(form_.head) + total_ + std::ssize(form_.tail);
  done_ = 0;
  bool written = request_.BeginPost(url_.path, {form_.contentTypeHeader}, length) &&
                 file.Seek(0, SeekOrigin::Start) && WriteText(form_.head);
  std::vector<uint8_t> buffer(kPieceSize);
  while (written && done_ < total_) {
    const auto piece = std::span(buffer).first(std::min(kPieceSize, total_ - done_));
    written = file.Read(piece) == piece.size() && request_.WriteBody(piece);
    if (!written) break;
    done_ += std::ssize(piece);
    progressPending_ = true;
  }
  return written && WriteText(form_.tail) ? request_.EndPost() : HttpRequest::StatusClass::Failed;
}

bool FileUpload::WriteText(std::string_view text) {
  return request_.WriteBody({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

void FileUpload::Poll() {
  const RootedObject<> subject = subject_;
  // Read in the reverse of the order in which they are set, so that no event overtakes an earlier one.
  const bool ended = outcome_ != Outcome::Open;
  const bool progressed = progressPending_.exchange(false);
  if (!cancelled_ && openPending_.exchange(false)) FileEvent::Send(*subject, "onOpen");
  if (!cancelled_ && progressed) FileEvent::SendProgress(*subject, done_, total_);
  if (ended || cancelled_) ReportOutcome(*subject);
}

void FileUpload::ReportOutcome(ScriptObject& subject) {
  Abandon();
  if (!cancelled_ && outcome_ == Outcome::Complete) return FileEvent::Send(subject, "onComplete");
  const int status = cancelled_ ? 0 : request_.Status();
  if (status == 0) return FileEvent::Send(subject, "onIOError");
  FileEvent::Send(subject, "onHTTPError", {ScriptValue::FromSmallInt(status)});
}

void FileUpload::Cancel() {
  if (!started_) return Abandon();
  cancelled_ = true;
  RequestStop();
}

void FileUpload::Abandon() {
  RequestStop();
  subject_ = nullptr;
  Detach();
}

}  // namespace lirra
