// Posts one file to one URL, on a worker thread, once the host's policy has allowed it. The worker only sets
// flags and counters; the events are sent when the queue polls. It keeps its file reference alive.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "foundation/gc/rooted.h"
#include "foundation/memory.h"
#include "foundation/tasks/io_task.h"
#include "net/http/http_request.h"
#include "net/transfers/file_transfer.h"
#include "net/transfers/upload_form.h"
#include "net/url/url.h"
#include "platform/worker_thread.h"

namespace lirra {

class FileReference;
class PlatformFile;
class SecurityContext;

class FileUpload final : public IoTask, public FileTransfer, public Pooled {
 public:
  FileUpload(ScriptObject& subject, const FileReference& file, Url url);

  void StartAfterPolicy(SecurityContext& owner);
  bool HasStarted() const { return started_; }
  bool IsSending() const { return started_ && !cancelled_ && outcome_ == Outcome::Open; }

  ScriptObject* Subject() const override { return subject_; }
  void Poll() override;
  void Cancel() override;
  void Abandon() override;
  void RequestStop() override { request_.Abort(); }
  void OnFail() override { Abandon(); }

 private:
  enum class Outcome { Open, Complete, Failed };

  void Start();
  void ReportOutcome(ScriptObject& subject);

  // On the worker.
  bool Send();
  HttpRequest::StatusClass PostForm(PlatformFile& file);
  bool WriteText(std::string_view text);

  RootedObject<> subject_;
  const Url url_;
  const std::string path_;
  const UploadForm form_;
  bool started_ = false;
  bool cancelled_ = false;

  HttpRequest request_;
  std::atomic<bool> openPending_ = false;
  std::atomic<bool> progressPending_ = false;
  std::atomic<int64_t> done_ = 0;
  std::atomic<int64_t> total_ = 0;
  std::atomic<Outcome> outcome_ = Outcome::Open;
  WorkerThread worker_;
};

}  // namespace lirra
