// Saves what a URL gives to a file that the user chose. The bytes go to a new file beside it, which takes its
// place only when the whole body has been written: after any other ending the folder is as it was. The
// download does not keep its file reference alive, and ends with it.
#pragma once

#include <optional>
#include <string>

#include "foundation/gc/rooted.h"
#include "net/loads/http_load_stream.h"
#include "net/transfers/file_transfer.h"
#include "platform/platform_file.h"

namespace lirra {

class WeakRef;

class DownloadStream final : public HttpLoadStream, public FileTransfer {
 public:
  DownloadStream(ScriptObject& subject, SecurityContext& owner, Url source, std::string path);

  void StartAfterPolicy();

  bool CheckUrl(std::string_view text) override;
  bool Open() override;
  void SetTotalSize(int64_t size) override { total_ = size; }
  void OnData(std::span<const uint8_t> bytes) override;
  void OnComplete() override;
  void OnFail() override { EndWith("onIOError"); }

  ScriptObject* Subject() const override;
  void Poll() override;
  void Cancel() override { Abandon(); }
  void Abandon() override;

 private:
  void AskPolicy(std::string_view target, std::string_view shownAs);
  void OnPolicyDecision(bool allowed);
  bool CreatePartFile();
  void PutInPlace();
  void EndWith(std::string_view event);

  RootedPtr<WeakRef> subject_;
  SecurityContext& requester_;
  const std::string path_;
  std::string partPath_;  // Empty while there is no such file.
  std::optional<PlatformFile> partFile_;
  int64_t received_ = 0;
  int64_t total_ = -1;
  bool started_ = false;
  bool progressPending_ = false;
};

}  // namespace lirra
