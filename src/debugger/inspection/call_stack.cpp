#include "debugger/inspection/call_stack.h"

#include <utility>

#include "debugger/debugger_client.h"
#include "debugger/inspection/member_writer.h"
#include "debugger/inspection/object_table.h"
#include "debugger/symbols/debug_tables.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/interpreter/interpreter.h"
#include "script/objects/function_object.h"

namespace lirra {
namespace {

constexpr int32_t kMissingRootId = 1;

std::string DescribeCall(const FunctionObject* function) {
  if (!function || !function->Ext().name->IsNonEmptyAtom()) return {};
  std::string text = function->Ext().ownerClassName->ToUtf8();
  text.append(text.empty() ? "" : "::").append(function->Ext().name->ToUtf8()).append("(");
  const char* separator = "";
  for (const FunctionParameter& parameter : function->code->Parameters()) {
    text.append(std::exchange(separator, ", ")).append(parameter.name->ToUtf8());
  }
  return text + ')';
}

ScriptObject* ThisOf(const RunFrame& frame) {
  if (frame.IsFunctionFrame()) return ObjectBehind(frame.thisValue);
  return frame.thisClip ? frame.thisClip->scriptObject.Get() : nullptr;
}

int32_t RootIdOf(DebuggerClient& client, const RunFrame& frame) {
  const Timeline* root = client.player.RootOf(frame.clip ? *frame.clip : *client.player.rootMovie);
  return root && root->scriptObject ? client.Objects().IdOf(root->scriptObject) : kMissingRootId;
}

}  // namespace

const DebugTables* DebugTablesOf(const Player& player, const RunFrame& frame) {
  if (!frame.code) return nullptr;
  // A movie that was loaded into a clip is on no chain.
  Movie* movie = frame.clip ? frame.clip->movie.Get() : nullptr;
  if (!movie || movie->Buffer() != frame.code->buffer) movie = FindMovieForCode(player, frame);
  return movie ? &movie->GetDebugTables() : nullptr;
}

CallStack CallStack::Describe(DebuggerClient& client, uint32_t location) {
  CallStack stack;
  const RunFrame* const top = client.player.runFrames.Top();
  const RunFrame* outermost = top;
  stack.thisId = client.Objects().IdOf(ThisOf(*top));
  for (const RunFrame* frame = top; frame; frame = frame->Below()) {
    if (!frame->IsFunctionFrame() && frame->Below()) continue;
    std::string description = DescribeCall(frame->function);
    if (!description.empty()) stack.text += description + '\n';
    if (!stack.entries.empty()) {
      // An event handler is called by no code.
      if (!frame->code) continue;
      const DebugTables* tables = DebugTablesOf(client.player, *frame);
      location = tables ? tables->LocationAt(frame->debugOffset) : 0;
    }
    stack.entries.push_back({location, client.Objects().IdOf(ThisOf(*frame)), std::move(description)});
    outermost = frame;
  }

  int32_t callersId = RootIdOf(client, *outermost);
  for (auto entry = stack.entries.rbegin(); entry != stack.entries.rend(); ++entry) {
    if (entry->thisId == kNoDebugId) entry->thisId = callersId;
    callersId = entry->thisId;
  }
  return stack;
}

}  // namespace lirra
