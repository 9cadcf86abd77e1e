// Operations that are declared and called, but not built yet.

#include "net/loads/http_load_stream.h"
#include "net/policy/policy_manager.h"
#include "net/security/security_context.h"

namespace lirra {

PolicyManager::PolicyManager(Player&) {}
void PolicyManager::CheckRequest(std::unique_ptr<PolicyCheckRequest> request) {
  request->Decide(!request->requester || request->requester->GetSandboxType() != SandboxType::Remote);
}
void PolicyManager::Register(std::string_view, SecurityContext*) {}
void PolicyManager::StartQueuedLoads() {}
void PolicyManager::OnPolicyFileLoaded(std::string_view, std::optional<std::string_view>) {}
void PolicyManager::Clear() {}
bool HttpLoadStream::StartWorker() {
  OnFail();
  return false;
}

}  // namespace lirra
