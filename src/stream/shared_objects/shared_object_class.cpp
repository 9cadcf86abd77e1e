// The SharedObject class.
#include <algorithm>

#include "builtins/native_dispatch.h"
#include "net/security/security_context.h"
#include "player/player.h"
#include "script/objects/native_call.h"
#include "stream/connection/net_connection.h"
#include "stream/shared_objects/shared_object.h"
#include "stream/shared_objects/shared_object_list.h"

namespace lirra {
namespace {

enum class SharedObjectMethod {
  Connect,
  Send,
  Flush,
  Close,
  GetSize,
  SetFps,
  Clear,
  FindLocal = 202,
  FindRemote,
  OpenLocal,
  OpenRemote,
  DeleteAll,
  GetDiskUsage,
};

// More than any disk, and far from overflowing.
constexpr double kLargestMinimumSize = 0x1p53;

// From (name, localPath, secure) at an argument.
std::optional<SharedObjectIdentity> ReadLocalIdentity(NativeCall& call, SecurityContext& movie, int first) {
  SharedObjectRequest request{.name = call.Text(first)};
  if (!call.Arg(first + 1).IsNullOrUndefined()) request.localPath = call.Text(first + 1);
  request.secure = call.Bool(first + 2);
  std::optional<SharedObjectAddress> address = SharedObjectAddress::For(movie, request);
  if (!address) return std::nullopt;
  return SharedObjectIdentity{
      *address, std::nullopt, {.keptOnDisk = true, .local = true, .secure = request.secure}};
}

// From (name, remotePath, persistence, secure). The persistence is a local path, or true for the server's
// alone.
std::optional<SharedObjectIdentity> ReadRemoteIdentity(NativeCall& call, SecurityContext& movie, int first) {
  SharedObjectRequest request{.name = call.Text(first)};
  request.remote = RtmpUri::Extract(call.Text(first + 1), movie.url);
  const ScriptValue persistence = call.Arg(first + 2);
  if (persistence.IsString()) request.localPath = call.Text(first + 2);
  request.secure = call.Bool(first + 3);
  std::optional<SharedObjectAddress> address = SharedObjectAddress::For(movie, request);
  if (!address || !request.remote) return std::nullopt;
  const SharedObjectFlags flags{
      .keptOnDisk = persistence.IsString(),
      .keptOnServer = persistence.IsString() || persistence == ScriptValue::FromBool(true),
      .secure = request.secure};
  return SharedObjectIdentity{*address, request.remote, flags};
}

void FindSharedObject(NativeCall& call, const std::optional<SharedObjectIdentity>& identity) {
  call.Return(nullptr);
  SharedObjectList& list = *call.player.sharedObjects;
  if (!identity) return;
  // One that no script can reach would come back with its old connection and handlers.
  if (identity->remote && list.Find(*identity)) call.player.gc.Collect();
  const std::shared_ptr<SharedObject> shared = list.Find(*identity);
  if (!shared) return;
  call.Return(shared->GetScriptObject());
  if (shared->Identity().flags.keptOnDisk != identity->flags.keptOnDisk)
    shared->SendStatus({"SharedObject.BadPersistence", StatusLevel::Error});
}

void OpenSharedObject(NativeCall& call, SecurityContext& movie,
                      const std::optional<SharedObjectIdentity>& identity) {
  constexpr StatusReport kFailed{"SharedObject.Failed", StatusLevel::Error,
                                 "Could not create shared object."};
  ScriptObject* object = call.Arg(0).ObjectOrNull();
  const bool opened = object && identity && call.player.sharedObjects->Open(*object, movie, *identity);
  if (!opened) Handlers::ReportToSystem(call.player, kFailed.ToValue(call.player));
  call.Return(opened);
}

void ManageSite(NativeCall& call, const SecurityContext& movie, bool deleteAll) {
  if (!movie.IsPrivileged() || !call.Arg(0).IsString()) return;
  constexpr std::string_view kScheme = "http://", kPlaceholderLabel = "a.";
  std::string url = call.Text(0);
  // The settings pages put a label in front, to make a host of a bare domain.
  if (url.starts_with(std::string(kScheme).append(kPlaceholderLabel)))
    url.erase(kScheme.size(), kPlaceholderLabel.size());
  const std::vector<std::string> sites = SharedObjectStore::SitesOf(url);
  if (deleteAll) call.player.sharedObjects->DeleteSite(sites);
  call.Return(call.player.sharedObjects->SiteUsage(sites));
}

void ConnectSharedObject(NativeCall& call, SharedObject& shared) {
  const std::optional<std::string> parameters =
      call.Arg(1).IsString() ? std::optional(call.Text(1)) : std::nullopt;
  NetConnection* connection = NetConnection::Of(call.Arg(0).ObjectOrNull());
  call.Return(connection && shared.Connect(*connection, parameters));
}

void FlushSharedObject(NativeCall& call, SharedObject& shared) {
  const double asked = call.Arg(0).IsNumber() ? call.Number(0) : 0;
  const auto minimumSize = static_cast<int64_t>(asked > 0 ? std::min(asked, kLargestMinimumSize) : 0);
  const FlushOutcome outcome = shared.WriteFile(AskUser::Yes, minimumSize);
  outcome == FlushOutcome::Pending ? call.Return("pending") : call.Return(outcome == FlushOutcome::Written);
}

void CallSharedObjectMethod(NativeCall& call, SharedObject& shared) {
  using enum SharedObjectMethod;
  switch (call.Method<SharedObjectMethod>()) {
    case Connect: return ConnectSharedObject(call, shared);
    case Send: return shared.Send(call.args);
    case Flush: return FlushSharedObject(call, shared);
    case Close: return shared.Release(AskUser::Yes);
    case GetSize: return call.Return(shared.Size());
    case SetFps: return call.Has(0) ? shared.SetUpdateRate(call.Number(0)) : void();
    case Clear: return shared.Clear();
    default: return;
  }
}

}  // namespace

void NativeSharedObject(NativeCall& call) {
  // The class's own script stands between the movie and these.
  SecurityContext* movie = call.player.callerContext;
  if (!movie) return;
  using enum SharedObjectMethod;
  switch (call.Method<SharedObjectMethod>()) {
    case FindLocal: return FindSharedObject(call, ReadLocalIdentity(call, *movie, 0));
    case FindRemote: return FindSharedObject(call, ReadRemoteIdentity(call, *movie, 0));
    case OpenLocal: return OpenSharedObject(call, *movie, ReadLocalIdentity(call, *movie, 1));
    case OpenRemote: return OpenSharedObject(call, *movie, ReadRemoteIdentity(call, *movie, 1));
    case DeleteAll: return ManageSite(call, *movie, true);
    case GetDiskUsage: return ManageSite(call, *movie, false);
    default:
      if (const auto shared = call.player.sharedObjects->Of(call.This()))
        CallSharedObjectMethod(call, *shared);
  }
}

}  // namespace lirra
