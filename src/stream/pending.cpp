// Operations that are declared and called, but not built yet.

#include "foundation/values/script_value.h"
#include "stream/connection/net_connection_list.h"
#include "stream/media/net_stream.h"
#include "stream/settings/settings_manager.h"
#include "stream/shared_objects/container_links.h"
#include "stream/shared_objects/shared_object.h"
#include "stream/shared_objects/shared_object_list.h"

namespace lirra {

SettingsManager::SettingsManager(Player&) {}
void SettingsManager::ServicePanel() {}
void SettingsManager::LayoutPanel() {}
void SettingsManager::ShowPanel(int) {}
bool SettingsManager::CanShowPanel() const { return {}; }
void SettingsManager::ClearTrustedPaths() {}
SharedObjectList::SharedObjectList(Player&) {}
void SharedObjectList::FlushRemote() {}
void SharedObjectList::CloseAll() {}
NetConnectionList::NetConnectionList(Player&) {}
bool NetConnectionList::Service() { return {}; }
void NetConnectionList::OnRemoteCallComplete(ScriptValue) {}
void NetConnectionList::OnRemoteCallFailed(ScriptValue, std::string_view, std::string_view) {}
void NetConnectionList::PostRemoteCalls() {}
void NetConnectionList::CloseAll() {}
void NetConnectionList::OnRemoteCallData(ScriptValue, std::span<const uint8_t>) {}
NetStream* NetStream::Of(ScriptObject*) { return {}; }
void NetStream::OnProgressiveData(std::span<const uint8_t>, int64_t) {}
void NetStream::OnProgressiveEnd(int64_t) {}
bool SettingsManager::IsTrustedPath(std::string_view) { return false; }
StandingAnswer SettingsManager::LegacyLocalAnswer() { return StandingAnswer::Ask; }
void SettingsManager::AskLegacyDomain(SecurityContext&, std::string_view, std::string_view) {}
void SettingsManager::RememberLocalSecurityPath(std::string_view) {}
void NetConnectionList::ReportCallProhibited(ScriptObject&) {}
bool SettingsManager::IsPanelShowing() const { return false; }
void SettingsManager::Close() {}
void NetConnectionList::CloseTunnels() {}
void ContainerLinks::Remove(ScriptObject&, ScriptObject&) {}
void SharedObject::OnDataMemberSet(ScriptObject&, ScriptValue) {}
bool SharedObject::OnDataMemberDelete(ScriptObject&, ScriptValue) { return {}; }
void SharedObject::MarkContainersDirty(ScriptObject&) {}

}  // namespace lirra
