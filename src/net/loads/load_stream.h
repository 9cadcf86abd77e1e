// The object through which every URL load travels. A transport calls CheckUrl, Open, SetTotalSize, OnData
// for each chunk, and then exactly one of OnComplete and OnFail; the stream hands all of it to the movie that
// consumes the bytes and to a clip loader's listeners. Once detached it ignores everything.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/memory.h"
#include "foundation/tasks/io_task.h"
#include "foundation/values/script_value.h"
#include "net/url/url.h"
#include "player/loading/load_flags.h"
#include "player/movie/shared_ref.h"

namespace lirra {

class ClipLoadRequest;
class LoadRequest;
class SecurityContext;

// Who asked for a load.
struct RequestOrigin {
  SecurityContext* context = nullptr;
  bool policyChecked = false;  // It passed a cross-domain check, which a redirect must pass again.
};

class LoadStream : public IoTask, public Pooled {
 public:
  explicit LoadStream(Player& player);
  ~LoadStream() override;

  // Takes the flags, body, headers, clip loader and reported URL out of the request. The target is an object,
  // a level number or a clip path; an object is kept alive only with `holdTarget`.
  void Setup(Url location, LoadRequest& request, ScriptValue target, std::optional<RequestOrigin> origin,
             bool holdTarget);
  // False when the load has already failed.
  virtual bool Start() = 0;

  // Checks the URL that is really being loaded. On false the stream has failed.
  virtual bool CheckUrl(std::string_view text);
  virtual bool Open();
  // -1 for unknown.
  virtual void SetTotalSize(int64_t size);
  virtual void OnData(std::span<const uint8_t> bytes);
  virtual void OnComplete();
  void OnFail() override;

  Movie* Consumer() const override;
  // Makes the consumer, once, by the flags and the target.
  Movie* CreateConsumer();
  ScriptValue TargetValue() const;

  Url url;
  std::optional<std::string> postData;
  std::optional<std::string> headers;  // The content type, then CR LF and a line for each further header.
  LoadFlags flags;
  int httpStatus = 0;

 protected:
  // Detaches the stream and lets go of everything that belongs to the player.
  void Release();
  // While on hold, a transport that can wait delivers nothing.
  virtual void SetOnHold(bool /*onHold*/) {}
  // The URL by which a load is judged that asked for `requested` and got `received`.
  static std::string UrlToJudge(std::string_view received, std::string_view requested);

 private:
  struct Target;

  bool IsLive() const { return !IsDetached() && Owner(); }
  void End(bool complete);
  Movie* MakeConsumer(Player& player);
  void CheckPolicy(Movie& consumer, std::string_view checked, std::string_view received);
  bool Refuse(std::string_view text, bool remoteReadsFile);
  void NotifyHttpStatus();
  template <typename... Details>
  static void NotifyLoader(ScriptObject& listener, std::string_view event, Timeline& clip,
                           const Details&... details);
  void NotifyLoaderStart();
  void NotifyLoaderProgress();
  void NotifyLoaderComplete();
  void NotifyLoaderError();
  Timeline* LoaderClip() const;

  std::unique_ptr<Target> target_;
  SharedRef<Movie> consumer_;
  std::optional<int> libraryNumber_;
  bool consumerMade_ = false;
  bool ending_ = false;
  std::optional<RequestOrigin> origin_;
  std::unique_ptr<ClipLoadRequest> loader_;
  std::optional<std::string> reportedUrl_;
};

}  // namespace lirra
