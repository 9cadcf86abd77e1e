// The script class over TextSnapshot. A call with the wrong number of arguments does nothing.

#include <cmath>
#include <string>

#include "builtins/native_dispatch.h"
#include "player/movie/character_record.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "render/static_text/text_snapshot.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class SnapshotMethod {
  Construct,
  GetCount,
  SetSelected,
  GetSelected,
  GetText,
  GetSelectedText,
  HitTestTextNearPos,
  FindText,
  SetSelectColor,
  GetTextRunInfo,
};

bool SnapshotTakes(SnapshotMethod method, int count) {
  using enum SnapshotMethod;
  switch (method) {
    case GetCount: return count == 0;
    case GetSelectedText: return count <= 1;
    case Construct:
    case SetSelectColor: return count == 1;
    case GetSelected:
    case GetTextRunInfo: return count == 2;
    case GetText:
    case HitTestTextNearPos: return count == 2 || count == 3;
    case SetSelected:
    case FindText: return count == 3;
  }
  return false;
}

void ConstructSnapshot(NativeCall& call) {
  ScriptObject* object = call.This();
  const Timeline* clip = call.Clip(0);
  if (!call.constructing || !object || !clip || !clip->displayObject) return;
  if (TextSnapshot* snapshot = TextSnapshot::Create(*clip->displayObject)) {
    object->SetPeer(snapshot);
    call.ReportConstructed(*object);
  }
}

void FindCharacterNear(NativeCall& call, const TextSnapshot& snapshot) {
  constexpr int32_t kFarthest = 0x7FFF;
  const Point point{call.Twips(0), call.Twips(1)};
  const double pixels = call.NumberOr(2, 0);
  call.Return(snapshot.HitTestTextNearPos(point, std::abs(pixels) >= kFarthest ? kFarthest : WrapToInt32(pixels * kTwipsPerPixel)));
}

ScriptObject* DescribeGlyph(Player& player, const StaticGlyph& glyph, std::string_view fontName) {
  constexpr double kPixelsPerTwip = 0.05;
  constexpr double kUnitsPerEm = 1024;
  ScriptObject* info = player.NewObjectOfClass("Object");
  info->Set("font", fontName);
  info->Set("color", glyph.color.ToPixel());
  info->Set("indexInRun", glyph.indexInRecord);
  info->Set("height", glyph.height * kPixelsPerTwip);
  // The matrix is given without the size of the glyph.
  const double unscale = glyph.height == 0 ? 0 : kUnitsPerEm / glyph.height;
  info->Set("matrix_a", glyph.matrix.GetA() * unscale);
  info->Set("matrix_b", glyph.matrix.GetB() * unscale);
  info->Set("matrix_c", glyph.matrix.GetC() * unscale);
  info->Set("matrix_d", glyph.matrix.GetD() * unscale);
  info->Set("matrix_tx", glyph.matrix.tx * kPixelsPerTwip);
  info->Set("matrix_ty", glyph.matrix.ty * kPixelsPerTwip);
  info->Set("selected", glyph.selected);
  for (int i = 0; glyph.box && i < 4; ++i) {
    const Point corner = glyph.matrix.TransformPoint(glyph.box->AnchorPoint(i));
    const std::string name = "corner" + std::to_string(i);
    info->Set(name + 'x', corner.x * kPixelsPerTwip);
    info->Set(name + 'y', corner.y * kPixelsPerTwip);
  }
  return info;
}

// Unlike the other methods, this one takes its end as the last character.
void DescribeGlyphs(NativeCall& call, const TextSnapshot& snapshot) {
  const int32_t first = call.Int(0);
  const std::vector<StaticGlyph> glyphs = snapshot.GetGlyphs(first, call.Int(1));
  ScriptObject* array = call.player.NewArrayObject();
  for (const StaticGlyph& glyph : glyphs) {
    if (!call.player.ContinueNativeLoop()) return call.Return(nullptr);
    const std::string_view fontName = glyph.font ? glyph.font->As<FontCharacter>()->name : std::string_view();
    array->ArrayPush(MakeValue(call.player, DescribeGlyph(call.player, glyph, fontName)));
  }
  call.Return(array);
}

void CallSnapshotWithRange(NativeCall& call, TextSnapshot& snapshot) {
  const int32_t first = call.Int(0);
  const int32_t last = call.Int(1) - 1;
  const bool flag = call.BoolOr(2, false);
  switch (call.Method<SnapshotMethod>()) {
    case SnapshotMethod::SetSelected: return snapshot.SetSelected(first, last, flag);
    case SnapshotMethod::GetSelected: return call.Return(snapshot.GetSelected(first, last));
    default: return call.Return(snapshot.GetText(first, last, flag));
  }
}

}  // namespace

void NativeTextSnapshot(NativeCall& call) {
  using enum SnapshotMethod;
  const auto method = call.Method<SnapshotMethod>();
  if (!SnapshotTakes(method, call.Count())) return;
  if (method == Construct) return ConstructSnapshot(call);
  auto* snapshot = call.ThisPeer<TextSnapshot>();
  if (!snapshot) return;
  switch (method) {
    case GetCount: return call.Return(snapshot->GetCount());
    case GetSelectedText: return call.Return(snapshot->GetSelectedText(call.BoolOr(0, false)));
    case HitTestTextNearPos: return FindCharacterNear(call, *snapshot);
    case GetTextRunInfo: return DescribeGlyphs(call, *snapshot);
    case SetSelectColor: return snapshot->SetSelectColor(Rgba8::FromPixel(call.Int(0) | 0xFF000000));
    case FindText: {
      const int32_t start = call.Int(0);
      const ScriptString* wanted = call.String(1);
      const bool caseSensitive = call.Bool(2);
      return call.Return(snapshot->FindText(start, wanted->Units(), caseSensitive));
    }
    default: return CallSnapshotWithRange(call, *snapshot);
  }
}

}  // namespace lirra
