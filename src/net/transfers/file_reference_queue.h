// The file dialog that a player's movies have asked for, of which there is one at a time, and the uploads and
// downloads that they have started. What comes of either is told to scripts from Service, once a frame.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/gc/rooted.h"
#include "foundation/memory.h"
#include "foundation/tasks/io_task.h"
#include "net/url/url.h"
#include "player/host_types.h"

namespace lirra {

class FileReference;
class FileTransfer;
class SecurityContext;

class FileReferenceQueue : public Pooled {
 public:
  // Made on first use.
  static FileReferenceQueue& Of(Player& player);
  explicit FileReferenceQueue(Player& player) : player_(player) {}
  ~FileReferenceQueue();

  bool IsShowingDialog() const { return dialog_ != nullptr; }
  // These two only while no dialog shows. With `multiple` the subject is a list.
  void Browse(ScriptObject& subject, SecurityContext& owner, std::vector<FileFilter> filters, bool multiple);
  void Download(ScriptObject& subject, SecurityContext& owner, Url source, std::string suggestedName);
  // Does nothing while another upload of the subject's is being sent.
  void Upload(ScriptObject& subject, SecurityContext& owner, const FileReference& file, Url target);
  void Cancel(const ScriptObject& subject);

  void Service();
  bool IsIdle() const { return !dialog_ && transfers_.empty(); }

 private:
  struct Dialog {
    RootedObject<> subject;
    SecurityContext* owner;
    bool isForList = false;
    std::optional<Url> download{};
    std::optional<std::vector<std::string>> answer{};
    bool cancelled = false;  // By the script, which keeps the download from starting.
  };

  void Show(Dialog dialog, FileChoice choice);
  void Conclude(const Dialog& dialog);
  void FillList(ScriptObject& list, const std::vector<std::string>& paths);
  void ForEachTransfer(const std::function<void(FileTransfer&)>& action);

  Player& player_;
  std::shared_ptr<Dialog> dialog_;
  std::vector<IoTaskId> transfers_;
};

}  // namespace lirra
