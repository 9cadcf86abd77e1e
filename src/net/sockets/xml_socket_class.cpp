// The XMLSocket class.

#include <memory>
#include <string>

#include "builtins/native_dispatch.h"
#include "foundation/tasks/io_task_registry.h"
#include "foundation/text/text_encoding.h"
#include "net/policy/policy_manager.h"
#include "net/policy/policy_names.h"
#include "net/security/security.h"
#include "net/security/security_context.h"
#include "net/security/security_scope.h"
#include "net/sockets/xml_socket.h"
#include "net/url/url_scheme_list.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class XmlSocketMethod { Connect, Send, Close };

XmlSocket* FindXmlSocket(IoTaskRegistry& tasks, IoTaskId id) { return static_cast<XmlSocket*>(tasks.FindLive(id)); }

// Ties a connection to its object from the moment it is asked for, so that closing or losing the object also
// ends one that still waits for a policy.
class XmlSocketLink final : public NativePeer {
 public:
  XmlSocketLink(IoTaskRegistry& tasks, IoTaskId id) : NativePeer(NativeKind::XmlSocket), tasks_(tasks), id_(id) {}
  ~XmlSocketLink() override { Drop(); }

  XmlSocket* Connection() const { return FindXmlSocket(tasks_, id_); }
  void Drop() const {
    if (XmlSocket* socket = Connection()) socket->Drop();
  }

 private:
  IoTaskRegistry& tasks_;
  const IoTaskId id_;
};

void UnbindXmlSocket(ScriptObject& object) {
  if (const auto* link = object.PeerAs<XmlSocketLink>()) {
    link->Drop();
    object.SetPeer(nullptr);
  }
}

XmlSocket& BindXmlSocket(ScriptObject& object) {
  IoTaskRegistry& tasks = object.GetPlayer().settings.IoTasks();
  UnbindXmlSocket(object);
  tasks.PurgeFinished();
  XmlSocket& socket = *new XmlSocket(object);
  object.NewPeer<XmlSocketLink>(tasks, socket.Id());
  return socket;
}

void ConnectAfterPolicy(XmlSocket& socket, SecurityContext& context, const std::string& host, int port) {
  Player& player = *socket.Owner();
  const std::string address = host + ':' + std::to_string(port);
  const std::string target = std::string(SocketTarget::kPrefix) + address;
  auto decide = [&player, &context, id = socket.Id(), target, port](bool allowed) {
    XmlSocket* waiting = FindXmlSocket(player.settings.IoTasks(), id);
    if (!waiting) return;
    const SecurityScope scope(player, &context);
    if (!allowed || !waiting->Connect(UrlSchemeList::ReduceToHost(target, true), port)) waiting->Refuse();
  };
  auto request = std::make_unique<PolicyCheckRequest>(player, &context, target, std::move(decide));
  request->targetText = address;
  player.policies->CheckRequest(std::move(request));
}

bool ConnectXmlSocket(NativeCall& call, ScriptObject& object) {
  const int port = call.Int(1);
  const std::string namedHost = call.Given(0) && !call.Arg(0).IsNull() ? call.Text(0) : "";
  UnbindXmlSocket(object);
  if (port > SocketAddress::kMaxPort) {
    call.player.Warn(WarningLevel::Serious, Warning::PortOutOfRange, port);
    return false;
  }
  SecurityContext* context = object.EffectiveDomain();
  if (!context) return false;
  const std::string host = namedHost.empty() ? UrlSchemeList::ReduceToHost(context->url.text, true) : namedHost;
  if (!Security::CheckLoadUrl("http://" + host, *context)) return false;

  XmlSocket& socket = BindXmlSocket(object);
  if (namedHost.empty() && port >= kFirstPublicPort) return socket.Connect(host, port);
  ConnectAfterPolicy(socket, *context, host, port);
  return true;
}

void SendXmlMessage(NativeCall& call) {
  const auto* link = call.ThisPeer<XmlSocketLink>();
  if (!link) return;
  std::string message;
  for (int i = 0; i < call.Count() && message.size() <= SendRing::kMaxSize; ++i) message += call.Text(i);
  if (call.Version() >= Text::kFirstUtf8Version && call.player.UseCodepage()) {
    message = Text::Utf8ToSystemCodePage(message);
  }
  if (XmlSocket* socket = link->Connection()) {
    socket->QueueText(message += '\0');
    socket->Flush();
  }
}

}  // namespace

void NativeXmlSocket(NativeCall& call) {
  ScriptObject* object = call.This();
  if (!object) return;
  switch (call.Method<XmlSocketMethod>()) {
    case XmlSocketMethod::Connect:
      if (call.Count() == 2) call.Return(ConnectXmlSocket(call, *object));
      return;
    case XmlSocketMethod::Send: return SendXmlMessage(call);
    case XmlSocketMethod::Close: return UnbindXmlSocket(*object);
  }
}

}  // namespace lirra
