// One wish to load or open a URL. Scripts, links, streams and the debugger describe what they want in a
// request and leave the decision to the player. Its target stays alive for as long as it waits.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/gc/rooted.h"
#include "foundation/memory.h"
#include "player/loading/load_flags.h"

namespace lirra {

class ClipLoadRequest;
class ClipRef;
class ScriptObject;
class SecurityContext;

class LoadRequest : public Pooled {
 public:
  LoadRequest();
  LoadRequest(const LoadRequest&) = delete;
  LoadRequest& operator=(const LoadRequest&) = delete;
  ~LoadRequest();

  std::string url;                    // May be relative. Empty unloads the target.
  std::optional<std::string> target;  // A window name, a level name or a clip path.
  std::optional<std::string> postData;
  std::optional<std::string> headers;      // The content type and further request headers.
  std::optional<std::string> reportedUrl;  // Where the loaded movie is to believe it came from.
  LoadFlags kind;
  RootedObject<ScriptObject> targetObject;  // The object that the data is for.
  RootedPtr<ClipRef> clipRef;               // The clip on which a "qsfunction:" link calls its function.
  std::unique_ptr<ClipLoadRequest> loader;
  SecurityContext* requester = nullptr;
};

}  // namespace lirra
