// System.security.

#include "builtins/native_dispatch.h"
#include "foundation/text/c_str.h"
#include "foundation/text/str_buf.h"
#include "net/policy/policy_manager.h"
#include "net/security/security_manager.h"
#include "player/player.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class SecurityMethod {
  AllowDomain,
  AllowInsecureDomain,
  LoadPolicyFile,
  ChooseLocalLrmPath,
  EscapeDomain,
  SandboxType,
};

std::string WithScheme(const std::string& text) {
  return text.find(':') == text.npos ? "http://" + text : text;
}

// The movie on whose behalf the class is running.
SecurityContext* CallingContext(const Player& player) {
  SecurityContext* context = player.callerContext ? player.callerContext : player.currentContext;
  return context ? context->copiedFrom : nullptr;
}

void AllowDomains(NativeCall& call, bool insecure) {
  SecurityContext* caller = CallingContext(call.player);
  call.Return(caller && call.Count() > 0);
  if (!caller) return;

  insecure |= !caller->UsesExactDomains();
  for (int i = 0; i < call.Count(); ++i) {
    const std::string text = call.Text(i);
    const AllowEntry entry{.wildcard = text == "*", .url = Url(WithScheme(text)), .insecure = insecure};
    if (entry.wildcard || caller->version >= 8) {
      caller->allowList.push_back(entry);
      continue;
    }
    for (SecurityDomain* domain : {caller->exactDomain, caller->legacyDomain}) {
      if (domain) domain->allowList.push_back(entry);
    }
  }
}

void LoadPolicyFile(NativeCall& call) {
  call.Return(call.Has(0));
  if (call.Has(0)) call.player.policies->Register(WithScheme(call.Text(0)), CallingContext(call.player));
}

void ChooseLocalPath(NativeCall& call) {
  if (call.Int(0) == 0) return call.Return(call.player.BrowseForFolder());

  FileChoice choice;
  if (const std::string filter = call.Text(1); call.Has(1) && filter != "null" && filter != "undefined") {
    choice.filters.push_back({filter, filter});
  }
  const std::vector<std::string> chosen = call.player.BrowseForFiles(choice);
  if (!chosen.empty()) call.Return(std::string_view(chosen.front()));
}

std::string EscapeDomain(std::string_view url) {
  const size_t schemeLength =
      Url::IsSecure(url) || CStr::StartsWithNoCase(url, "http:") ? url.find(':') + 1 : 0;
  return std::string(url.substr(0, schemeLength)) + StrBuf::Escaped(url.substr(schemeLength), true);
}

}  // namespace

void NativeSecurity(NativeCall& call) {
  const SecurityContext* context = call.player.currentContext;
  const bool privilegedCall = context && context->IsPrivileged() && call.Has(0);
  switch (call.Method<SecurityMethod>()) {
    case SecurityMethod::AllowDomain: return AllowDomains(call, false);
    case SecurityMethod::AllowInsecureDomain: return AllowDomains(call, true);
    case SecurityMethod::LoadPolicyFile: return LoadPolicyFile(call);
    case SecurityMethod::ChooseLocalLrmPath:
      if (privilegedCall) ChooseLocalPath(call);
      return;
    case SecurityMethod::EscapeDomain:
      if (privilegedCall) call.Return(std::string_view(EscapeDomain(call.Text(0))));
      return;
    case SecurityMethod::SandboxType:
      if (context) call.Return(SandboxName(context->GetSandboxType()));
      return;
  }
}

}  // namespace lirra
