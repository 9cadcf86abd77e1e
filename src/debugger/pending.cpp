// Operations that are declared and called, but not built yet.

#include "debugger/debug_worker.h"
#include "debugger/debugger_client.h"
#include "player/movie/movie.h"

namespace lirra {

DebuggerClient::DebuggerClient(Player&) {}
void DebuggerClient::Connect() {}
void DebuggerClient::Detach(bool) {}
void DebuggerClient::ClearTables() {}
bool DebuggerClient::OnFrame() { return {}; }
void DebuggerClient::SendFrameDone() {}
bool DebuggerClient::HasPassword() const { return {}; }
void DebuggerClient::SetPassword(std::string_view) {}
void DebuggerClient::SetLocalhostMode(bool) {}
void DebuggerClient::SendNotice(DebugNotice, DisplayObject*, std::string_view) {}
void DebuggerClient::SendTrace(DebugTrace, std::string_view) {}
void DebuggerClient::SendTarget(ScriptObject*) {}
void DebuggerClient::SendGlobals() {}
void DebuggerClient::RequestSuspend(SuspendReason) {}
void DebuggerClient::SendNewObject(ScriptObject&) {}
void DebuggerClient::SendRemoveObject(ScriptObject&) {}
void DebuggerClient::SendObjectMembers(ScriptObject&) {}
void DebuggerClient::ReportWatchedProperties(ScriptObject&) {}
void DebuggerClient::SendPlacedObject(DisplayObject&) {}
void DebuggerClient::SendDisplayTree(DisplayObject&) {}
void DebuggerClient::NotifyClipRemoved(DisplayObject&) {}
void DebuggerClient::TrackMovie(Movie&) {}
void DebuggerClient::ForgetMovie(Movie&) {}
void DebuggerClient::ReportMovieIfListed(Movie&) {}
void DebuggerClient::OnMovieLoaded(Movie&) {}
void DebuggerClient::LoadSymbols(std::span<const uint8_t>, Movie&) {}
DebugWorker::DebugWorker(Player&) {}
bool DebugWorker::IsWorkerThread() const { return {}; }
bool DebugWorker::IsBusy() const { return {}; }
void DebugWorker::Resume() {}
void DebugWorker::Stop() {}
int DebugWorker::WaitForReply(WorkerReply) { return {}; }
void DebugWorker::PostReply(int, WorkerReply) {}
void DebuggerClient::UntrackMovie(Movie&) {}
bool DebuggerClient::HoldsMovie(const Movie&) const { return {}; }
void Movie::ScanForSymbolsTags() {}
void Movie::SetSymbolsId(std::span<const uint8_t>) {}
void Movie::ClearDebugTables() {}
void DebugWorker::Run(bool) {}
void DebuggerClient::CheckWatch(ScriptValue, ScriptObject&, ScriptValue, PropertySlot*, WatchAccess) {}
bool Movie::DebugStopCheck(int32_t, int) { return false; }
void DebuggerClient::SendPropertyValue(ScriptObject&, ScriptValue, ScriptValue, SlotFlags) {}
void DebuggerClient::SendDeleteMember(ScriptObject&, ScriptValue) {}
WatchWords DebuggerClient::LookupMemberFlags(ScriptObject&, ScriptValue) { return {}; }
void DebuggerClient::EnableConsoleErrors() {}

}  // namespace lirra
