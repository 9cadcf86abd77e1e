#include "builtins/local_connection/local_call.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "foundation/numbers/int_conversion.h"
#include "foundation/text/c_str.h"
#include "net/security/security_context.h"
#include "net/security/security_manager.h"
#include "net/security/security_scope.h"
#include "net/url/url_scheme_list.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/objects/script_object.h"
#include "stream/amf/amf_reader.h"
#include "stream/amf/amf_writer.h"

namespace lirra {
namespace {

constexpr std::string_view kLocalDomain = "localhost";

const Url& MovieUrlOf(const ScriptObject& object) {
  const SecurityContext* context = object.EffectiveDomain();
  return context ? context->url : object.GetPlayer().rootMovie->url;
}

bool TakeMarker(ByteReader& bytes, AmfMarker marker) {
  if (static_cast<AmfMarker>(bytes.PeekU8()) != marker) return false;
  bytes.Skip(1);
  return bytes.Ok();
}

// Each of these leaves a value of another type unread.
bool TakeField(ByteReader& bytes, std::string& text) {
  if (!TakeMarker(bytes, AmfMarker::String)) return false;
  text = Amf::ReadString(bytes);
  return bytes.Ok();
}

bool TakeField(ByteReader& bytes, bool& flag) {
  if (!TakeMarker(bytes, AmfMarker::Boolean)) return false;
  flag = bytes.ReadU8() != 0;
  return true;
}

bool TakeField(ByteReader& bytes, int& number) {
  if (!TakeMarker(bytes, AmfMarker::Number)) return false;
  number = TruncateToInt32(bytes.ReadDoubleBe());
  return true;
}

// Decides whether one receiver takes one call.
class CallerCheck {
 public:
  CallerCheck(const LocalCall& call, ScriptObject& receiver)
      : call_(call),
        receiver_(receiver),
        player_(receiver.GetPlayer()),
        context_(receiver.EffectiveDomain()),
        sandbox_(context_ ? context_->GetSandboxType() : SandboxType::Remote),
        version_(context_ ? context_->version : player_.CurrentContentVersion()),
        exact_(call.usesExactDomains || UsesExactDomains(receiver)),
        domain_(exact_ || call.protocol < 2 ? call.domain
                                            : UrlSchemeList::ReduceToHost("http://" + call.domain, false)),
        insecure_(exact_ && MovieUrlOf(receiver).IsSecure() && !call.secure &&
                  (version_ >= 8 || domain_ != kLocalDomain)) {}

  bool Passes() const {
    const bool asksInsecure = insecure_ && UsesExactDomains(receiver_);
    ScriptObject* judge = receiver_.Get(asksInsecure ? "allowInsecureDomain" : "allowDomain").ObjectOrNull();
    if (!judge || !judge->IsCallable()) return PassesUnasked();
    const ScriptValue answer = player_.InvokeFunction(*judge, &receiver_, {MakeValue(player_, domain_)});
    return player_.ValueToBoolean(answer) && (call_.protocol < 3 || SandboxesMayMeet());
  }

 private:
  bool PassesUnasked() const {
    if (call_.protocol < 3 && domain_ == kLocalDomain) return true;
    if (insecure_ || (call_.protocol == 1 && exact_)) return false;
    if (call_.sandbox == SandboxType::LocalTrusted) return true;
    if (call_.sandbox != sandbox_) return false;
    return sandbox_ != SandboxType::Remote ||
           CStr::EqualsNoCase(ConnectionDomainOf(receiver_, exact_), domain_);
  }

  // No consent lets a movie that reads local files talk with one that reaches the network.
  bool SandboxesMayMeet() const {
    const bool senderReadsFiles = call_.sandbox == SandboxType::LocalWithFile;
    if (senderReadsFiles == (sandbox_ == SandboxType::LocalWithFile)) return true;
    const SandboxType other = senderReadsFiles ? sandbox_ : call_.sandbox;
    if (other == SandboxType::Remote) {
      player_.security->ReportLocalViolation(
          senderReadsFiles ? call_.url : MovieUrlOf(receiver_).text,
          senderReadsFiles ? ConnectionDomainOf(receiver_, exact_) : domain_, false, call_.version, version_);
    }
    return other == SandboxType::LocalTrusted;
  }

  const LocalCall& call_;
  ScriptObject& receiver_;
  Player& player_;
  const SecurityContext* const context_;
  const SandboxType sandbox_;
  const int version_;
  const bool exact_;
  const std::string domain_;  // The sender's, as it is compared.
  const bool insecure_;
};

}  // namespace

std::string ConnectionDomainOf(const ScriptObject& object, bool exact) {
  const Url& url = MovieUrlOf(object);
  return url.kind == UrlKind::File ? std::string(kLocalDomain) : UrlSchemeList::ReduceToHost(url.text, exact);
}

bool UsesExactDomains(const ScriptObject& object) {
  return !object.EffectiveDomain() || object.EffectiveDomain()->UsesExactDomains();
}

LocalCall LocalCall::From(const ScriptObject& sender, int protocol) {
  const SecurityContext* context = sender.EffectiveDomain();
  LocalCall call;
  call.protocol = std::clamp(protocol, 1, context ? 3 : 2);
  call.domain = ConnectionDomainOf(sender, call.protocol >= 2);
  call.usesExactDomains = UsesExactDomains(sender);
  call.secure = MovieUrlOf(sender).IsSecure();
  if (context) {
    call.sandbox = context->GetSandboxType();
    call.version = context->version;
    call.url = context->url.text;
  }
  return call;
}

void LocalCall::Write(AmfWriter& writer) const {
  writer.WriteText(connection);
  writer.WriteText(domain);
  if (protocol >= 2) {
    writer.WriteValue(ScriptValue::FromBool(usesExactDomains));
    writer.WriteValue(ScriptValue::FromBool(secure));
  }
  if (protocol >= 3) {
    writer.WriteNumber(static_cast<int>(sandbox));
    writer.WriteNumber(version);
    if (sandbox == SandboxType::LocalWithFile) writer.WriteText(url);
  }
  writer.WriteText(method);
}

std::optional<std::string> LocalCall::ReadConnectionName(ByteReader& bytes) {
  std::string name;
  return TakeField(bytes, name) ? std::optional(std::move(name)) : std::nullopt;
}

// Where the method's name comes tells the protocol.
std::optional<LocalCall> LocalCall::Read(ByteReader& bytes) {
  LocalCall call;
  if (!TakeField(bytes, call.connection) || !TakeField(bytes, call.domain)) return std::nullopt;
  if (TakeField(bytes, call.usesExactDomains)) {
    if (!TakeField(bytes, call.secure)) return std::nullopt;
    call.protocol = 2;
  }
  if (int sandbox = 0; call.protocol == 2 && TakeField(bytes, sandbox)) {
    call.protocol = 3;
    call.sandbox = static_cast<SandboxType>(sandbox);
    const bool known = call.sandbox >= SandboxType::Remote && call.sandbox <= SandboxType::LocalTrusted;
    if (!known || !TakeField(bytes, call.version)) return std::nullopt;
    if (call.sandbox == SandboxType::LocalWithFile && !TakeField(bytes, call.url)) return std::nullopt;
  }
  return TakeField(bytes, call.method) ? std::optional(std::move(call)) : std::nullopt;
}

// The arguments are only read once the sender is accepted, since reading an object may run its constructor.
void LocalCall::Deliver(ScriptObject& receiver, std::span<const uint8_t> arguments) const {
  Player& player = receiver.GetPlayer();
  const SecurityScope scope = SecurityScope::FromObject(player, &receiver);
  if (!CallerCheck(*this, receiver).Passes()) return;
  RootedValueVector values = AmfReader(player, arguments).ReadValues(arguments.size());
  for (size_t i = 0; i < values.size() / 2; ++i) values.Swap(i, values.size() - 1 - i);
  player.Invoke(receiver, method, values.Span());
}

}  // namespace lirra
