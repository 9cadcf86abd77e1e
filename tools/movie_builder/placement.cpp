#include "movie_builder/placement.h"

namespace lirra::build {
namespace {

void WriteEvents(Writer& out, uint32_t events) {
  constexpr int kFirstVersionWithWideEvents = 6;
  out.Version() >= kFirstVersionWithWideEvents ? out.U32(events) : out.U16(events);
}

void WriteClipActions(Writer& out, const std::vector<ClipAction>& actions) {
  uint32_t allEvents = 0;
  for (const ClipAction& action : actions) allEvents |= action.events;
  WriteEvents(out.U16(0), allEvents);
  for (const ClipAction& action : actions) {
    Writer record(out.Version());
    if (action.events & ClipAction::kKeyPress) record.U8(action.key);
    record.Script(action.code);
    WriteEvents(out, action.events);
    out.U32(record.Size()).Append(record);
  }
  WriteEvents(out, 0);
}

}  // namespace

TagCode Placement::Tag() const {
  return !filters.empty() || blendMode || cacheAsBitmap ? TagCode::Place70 : TagCode::Place26;
}

void Placement::Write(Writer& out, int depth, std::optional<Id> character, bool moves) const {
  out.Flags({!actions.empty(), clipDepth.has_value(), name.has_value(), ratio.has_value(),
             colorTransform.has_value(), matrix.has_value(), character.has_value(), moves});
  if (Tag() == TagCode::Place70) {
    out.Bits(5, 0).Flags({cacheAsBitmap.has_value(), blendMode.has_value(), !filters.empty()});
  }
  out.U16(depth);
  if (character) out.U16(*character);
  if (matrix) out.Put(*matrix);
  if (colorTransform) out.Put(*colorTransform, true);
  if (ratio) out.U16(*ratio);
  if (name) out.Text(*name);
  if (clipDepth) out.U16(*clipDepth);
  if (!filters.empty()) WriteFilters(out, filters);
  if (blendMode) out.U8(*blendMode);
  if (cacheAsBitmap) out.U8(*cacheAsBitmap);
  if (!actions.empty()) WriteClipActions(out, actions);
}

}  // namespace lirra::build
