// The download of an add-on component. A player has at most one, from a movie's request until the settings
// panel, which drives it, reports the outcome. The movie chooses only the component's name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/gc/gc_weak_link.h"
#include "foundation/memory.h"
#include "foundation/memory/buffer.h"
#include "foundation/tasks/io_task.h"
#include "foundation/values/script_value.h"

namespace lirra {

class Player;
class ScriptObject;

class ProductDownload : public Pooled {
 public:
  // `listener` hears "onStatus" at the end, if it lives that long.
  ProductDownload(Player& player, ScriptObject& listener, std::string name, std::string parameter);
  ~ProductDownload();

  // For the settings panel, with the player's own rights. The first makes the page's "inputState". The second
  // takes a response: an object starts, polls or finishes the transfer, a number is the outcome, and there is
  // none when the page cannot be shown. After true the download is destroyed.
  ScriptObject& NewPanelInput();
  bool HandlePanelCall(std::optional<ScriptValue> response);

  void Fail() {
    data.Reset();
    bytesReceived = expectedTotal = -1;
  }

  // The load fills these.
  int64_t bytesReceived = 0;
  int64_t expectedTotal = 0;
  ByteBuffer data;

 private:
  std::string DownloadUrl() const;
  void StartTransfer();
  void AbandonTransfer();
  void ReportProgress(ScriptObject& poll) const;
  int Install() const;
  void ReportOutcome(int outcome) const;

  Player& player_;
  WeakPtr<ScriptObject> listener_;
  std::string name_;
  std::string parameter_;
  std::optional<IoTaskId> transfer_;
};

}  // namespace lirra
