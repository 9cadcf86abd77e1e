// What a FileReference object holds: the file that the user has chosen. A transfer takes its own copy of
// that, so a script may choose again while one runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "script/interpreter/call_request.h"
#include "script/objects/native_peer.h"

namespace lirra {

class FileReference final : public NativePeer {
 public:
  // Makes the object a file reference, with its properties.
  static FileReference& AttachTo(ScriptObject& object);

  // The texts are UTF-8.
  std::string_view Name() const;
  // The name's extension, with its dot.
  std::optional<std::string_view> Type() const;

  std::string path;         // Empty until a file has been chosen.
  bool uploadable = false;  // The user chose it to be read, not to be written.
};

// The events of file references and their lists. Each goes to the object's listeners, with the object first.
namespace FileEvent {

void Send(ScriptObject& object, std::string_view event, CallArguments details = {});
void SendProgress(ScriptObject& object, int64_t done, int64_t total);
void SendSecurityError(ScriptObject& object);

}  // namespace FileEvent
}  // namespace lirra
