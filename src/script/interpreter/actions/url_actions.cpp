// The actions that ask for a URL. They only describe the request; the load queue decides what comes of it.
#include <memory>

#include "foundation/text/c_str.h"
#include "net/security/security_context.h"
#include "net/variables_query.h"
#include "player/loading/load_request.h"
#include "player/movie/movie.h"
#include "render/display_object.h"
#include "script/interpreter/action_context.h"
#include "script/interpreter/action_table.h"
#include "script/interpreter/actions/root_lock_scope.h"
#include "script/objects/sandbox.h"

namespace lirra {
namespace {

// The payload of LoadUrlFromStack. The method is all the bits that are no flag of the request.
constexpr uint8_t kLoadsIntoClip = 0x40;
constexpr uint8_t kLoadsVariables = 0x80;
constexpr uint8_t kMethodBits = 0x3F;

SendMethod SendMethodOf(uint8_t flags) {
  const SendMethod method{static_cast<uint8_t>(flags & kMethodBits)};
  return method == SendMethod::Get || method == SendMethod::Post ? method : SendMethod::None;
}

bool IsMailtoUrl(std::string_view url) {
  while (!url.empty() && static_cast<uint8_t>(url.front()) <= ' ') url.remove_prefix(1);
  return CStr::StartsWithNoCase(url, "mailto:").has_value();
}

bool UrlHasNoPath(std::string_view url) {
  constexpr std::string_view kAfterScheme = "://";
  const size_t scheme = url.find(kAfterScheme);
  return scheme != url.npos && url.find('/', scheme + kAfterScheme.size()) == url.npos;
}

// A movie that may read local files may not send anything to the network, not even in a query.
bool MaySendData(const Player& player) {
  return !player.currentContext || player.currentContext->GetSandboxType() != SandboxType::LocalWithFile;
}

bool IsPrintUrl(std::string_view url) {
  return CStr::StartsWithNoCase(url, "Print:") || CStr::StartsWithNoCase(url, "PrintAsBitmap:");
}

std::unique_ptr<LoadRequest> NewUrlRequest(ActionContext& action, std::string_view url,
                                           std::string_view target) {
  auto request = std::make_unique<LoadRequest>();
  request->url = url;
  request->target = target;
  request->requester = action.player.currentContext;
  // The request is carried out later, when a relative target would no longer mean the same clip.
  if (IsPrintUrl(url)) {
    if (Timeline* clip = target.empty() ? nullptr : action.FindClip(target))
      request->target = action.player.GetTargetPath(clip, PathSyntax::Slash);
  }
  return request;
}

void QueueUrlRequest(Player& player, std::unique_ptr<LoadRequest> request) {
  // The suffix of a print URL chooses the bounds, and goes nowhere.
  const size_t query =
      MaySendData(player) || IsPrintUrl(request->url) ? std::string::npos : request->url.find_first_of("?#");
  if (query == 0) return;
  if (query != std::string::npos) request->url.resize(query);
  player.QueueLoadRequest(std::move(request));
}

void AttachVariables(Player& player, Timeline& clip, LoadRequest& request) {
  ScriptObject& variables = player.EnsureScriptObject(clip);
  const int version = clip.movie ? clip.movie->ContentVersion() : player.CurrentContentVersion();
  if (request.kind.method == SendMethod::Get) {
    if (UrlHasNoPath(request.url)) request.url += '/';
    AppendVariablesAsQuery(request.url, variables, version, false);
  } else if (request.kind.method == SendMethod::Post && !IsMailtoUrl(request.url)) {
    AppendVariablesAsQuery(request.postData.emplace(), variables, version, true);
  }
}

bool LocksRootForVersion8(const Player& player, Timeline* clip) {
  return clip && clip->displayObject && clip->displayObject->flags.lockRoot && player.HasVersion8Root(*clip);
}

void OpLoadUrl(ActionContext& action) {
  ByteReader payload = action.Payload();
  const std::string_view url = payload.ReadCString();
  QueueUrlRequest(action.player, NewUrlRequest(action, url, payload.ReadCString()));
}

void OpLoadUrlFromStack(ActionContext& action) {
  Player& player = action.player;
  const uint8_t flags = action.Payload().ReadU8();
  const std::string target = action.PopText();
  std::unique_ptr<LoadRequest> request = NewUrlRequest(action, action.PopText(), target);
  request->kind.method = SendMethodOf(flags);
  request->kind.data = flags & kLoadsVariables;
  if ((flags & kLoadsIntoClip) && !player.ResolveLoadTarget(action.Target(), *request)) return;
  if (action.Target() && MaySendData(player)) AttachVariables(player, *action.Target(), *request);

  const Timeline* receiver =
      request->kind.data ? player.FindTarget(action.Target(), *request->target) : nullptr;
  if (!receiver || Sandbox::CanAccessMovie(player, receiver)) QueueUrlRequest(player, std::move(request));
}

}  // namespace

bool Player::ResolveLoadTarget(Timeline* from, LoadRequest& request) {
  const IgnoreRootLocksScope rootLocks(*this, from);
  std::string& target = *request.target;
  const auto isLevel = [&] { return TargetPath::LevelNumber(target, scopeMovie->caseSensitive).has_value(); };
  const bool meansLevelRoot = target == "/" && !LocksRootForVersion8(*this, from);
  Timeline* clip = target.empty() ? from : FindTargetChecked(from, target);

  if (meansLevelRoot) {
    target = clip && clip->depth > 0 ? GetTargetPath(clip, PathSyntax::Slash) : "_level0";
  } else if (!isLevel()) {
    if (!clip) return false;
    target = GetTargetPath(clip, PathSyntax::Slash);
    if (target == "/") target = "_level0";
  }
  request.kind.loadTarget = !meansLevelRoot && !isLevel();
  return true;
}

void AddUrlActions(ActionTable& table) {
  table.Set(ActionCode::LoadUrl, OpLoadUrl);
  table.Set(ActionCode::LoadUrlFromStack, OpLoadUrlFromStack);
}

}  // namespace lirra
