// Operations that are declared and called, but not built yet.

#include "foundation/values/script_value.h"
#include "net/security/security_context.h"
#include "stream/settings/settings_manager.h"
#include "stream/shared_objects/container_links.h"
#include "stream/shared_objects/shared_object.h"
#include "stream/shared_objects/shared_object_list.h"

namespace lirra {

SettingsManager::SettingsManager(Player&) {}
bool SettingsManager::IsAvDenied(const SecurityContext* context, bool) {
  return avState_ != AvState::Allowed && (!context || !context->IsPrivileged());
}
void SettingsManager::SetAvState(AvState state) { avState_ = state; }
void SettingsManager::SendMuteStatus(ScriptObject&, std::string_view) {}
std::string SettingsManager::GetSettingString(std::string_view) { return {}; }
void SettingsManager::SetSettingString(std::string_view, std::string_view) {}
int SettingsManager::GetSettingInt(std::string_view) { return {}; }
bool SettingsManager::GetSettingBool(std::string_view) { return {}; }
void SettingsManager::ServicePanel() {}
void SettingsManager::LayoutPanel() {}
bool SettingsManager::QueueModalPanel() { return {}; }
void SettingsManager::ShowPanel(int) {}
bool SettingsManager::CanShowPanel() const { return {}; }
void SettingsManager::ClearTrustedPaths() {}
SharedObjectList::SharedObjectList(Player&) {}
void SharedObjectList::FlushRemote() {}
void SharedObjectList::CloseAll() {}
void SharedObjectList::HandleMessage(const MediaMessage&, NetConnection&) {}
void SharedObjectList::OnConnectionLost(NetConnection&) {}
bool SettingsManager::IsTrustedPath(std::string_view) { return false; }
StandingAnswer SettingsManager::LegacyLocalAnswer() { return StandingAnswer::Ask; }
void SettingsManager::AskLegacyDomain(SecurityContext&, std::string_view, std::string_view) {}
void SettingsManager::RememberLocalSecurityPath(std::string_view) {}
bool SettingsManager::IsPanelShowing() const { return false; }
void SettingsManager::Close() {}
void ContainerLinks::Remove(ScriptObject&, ScriptObject&) {}
void SharedObject::OnDataMemberSet(ScriptObject&, ScriptValue) {}
bool SharedObject::OnDataMemberDelete(ScriptObject&, ScriptValue) { return {}; }
void SharedObject::MarkContainersDirty(ScriptObject&) {}

}  // namespace lirra
