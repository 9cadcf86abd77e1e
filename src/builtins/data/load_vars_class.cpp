// The requests of LoadVars, XML and style-sheet objects. They are only queued here: the sandbox judges them,
// and the loader hands the answer to the target's "onData".
#include <memory>
#include <string>
#include <utility>

#include "builtins/data/request_headers.h"
#include "builtins/native_dispatch.h"
#include "foundation/text/c_str.h"
#include "foundation/text/text_encoding.h"
#include "foundation/text/utf16.h"
#include "net/url_variables.h"
#include "player/loading/load_request.h"
#include "player/player.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class LoadVarsMethod { Load, Send, SendAndLoad, Decode };

constexpr int kSendMethodArgument = 2;

std::unique_ptr<LoadRequest> NewScriptRequest(const NativeCall& call) {
  auto request = std::make_unique<LoadRequest>();
  request->url = call.Text(0);
  request->requester = call.player.currentContext;
  return request;
}

void AddOwnText(const NativeCall& call, LoadRequest& request) {
  const bool isGet =
      call.Has(kSendMethodArgument) && CStr::EqualsNoCase(call.Text(kSendMethodArgument), "GET");
  request.kind.method = isGet ? SendMethod::Get : SendMethod::Post;
  std::string text = call.player.ValueToText(call.thisValue);
  if (call.Version() >= Text::kFirstUtf8Version && call.player.UseCodepage())
    text = Text::Utf8ToSystemCodePage(text);
  if (isGet) {
    request.url += '?' + text;
    return;
  }
  request.postData = std::move(text);
  ScriptObject* self = call.This();
  request.headers = self ? RequestHeaders::BlockFor(*self) : std::string(RequestHeaders::kFormContentType);
}

void DirectAnswerTo(ScriptObject* target, LoadRequest& request) {
  request.kind.loadTarget = request.kind.data = true;
  request.targetObject = target;
  if (!target) return;
  target->Set("loaded", false, SlotFlags::Internal);
  target->Set("_bytesLoaded", 0, SlotFlags::Internal);
  target->Set("_bytesTotal", ScriptValue::Undefined(), SlotFlags::Internal);
}

bool LoadVarsLoad(const NativeCall& call) {
  auto request = NewScriptRequest(call);
  DirectAnswerTo(call.thisValue.ObjectOrNull(), *request);
  return call.player.QueueLoadRequest(std::move(request));
}

// The answer is shown in the browser window that is named; without one the player reads and drops it.
bool LoadVarsSend(const NativeCall& call) {
  auto request = NewScriptRequest(call);
  if (call.Arg(1).IsNullOrUndefined()) {
    DirectAnswerTo(call.player.NewObject(), *request);
  } else {
    request->target = call.Text(1);
  }
  AddOwnText(call, *request);
  return call.player.QueueLoadRequest(std::move(request));
}

bool LoadVarsSendAndLoad(const NativeCall& call) {
  ScriptObject* target = call.Arg(1).ObjectOrNull();
  if (!target) return false;
  auto request = NewScriptRequest(call);
  AddOwnText(call, *request);
  DirectAnswerTo(target, *request);
  return call.player.QueueLoadRequest(std::move(request));
}

// A loaded body is decoded once, so its UTF-8 form is not kept in the string, where it would cost as much
// again for as long as the string lives.
std::string TextToDecode(const NativeCall& call) {
  const ScriptValue value = call.Arg(0);
  if (!value.IsString() || value.AsString()->HasOldRules()) return call.Text(0);
  call.player.run.NoteWork(value.AsString()->Length());
  return Utf16::ToUtf8(value.AsString()->Units());
}

void LoadVarsDecode(const NativeCall& call) {
  if (!call.Has(0)) return;
  const std::string text = TextToDecode(call);
  const UrlVariables::Options options{.version = call.Version(), .keepCodepage = call.player.UseCodepage()};
  if (ScriptObject* self = call.This()) UrlVariables::Decode(*self, text, options);
}

}  // namespace

void NativeLoadVars(NativeCall& call) {
  switch (call.Method<LoadVarsMethod>()) {
    case LoadVarsMethod::Load: return call.Return(call.Has(0) && LoadVarsLoad(call));
    case LoadVarsMethod::Send: return call.Return(call.Has(0) && LoadVarsSend(call));
    case LoadVarsMethod::SendAndLoad: return call.Return(LoadVarsSendAndLoad(call));
    case LoadVarsMethod::Decode: return LoadVarsDecode(call);
  }
}

}  // namespace lirra
