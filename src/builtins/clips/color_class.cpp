// Color: the older way to a clip's color transform, with multipliers in percent. The clip is the one that the
// object's member "target" names at the time of each call.

#include "builtins/native_dispatch.h"
#include "net/security/security_context.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "render/display_object.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class ColorMethod { SetRgb, SetTransform, GetRgb, GetTransform };

constexpr struct {
  ColorTransform::Channel ColorTransform::*channel;
  std::string_view multiplier;
  std::string_view addend;
} kColorMembers[] = {{&ColorTransform::red, "ra", "rb"},
                     {&ColorTransform::green, "ga", "gb"},
                     {&ColorTransform::blue, "ba", "bb"},
                     {&ColorTransform::alpha, "aa", "ab"}};

DisplayObject* ColoredClip(NativeCall& call) {
  Player& player = call.player;
  const auto target = call.This() ? call.This()->GetOwn("target") : std::nullopt;
  if (!target || target->IsUndefined()) return nullptr;
  const Timeline* clip = player.FindTargetChecked(call.clip, player.ValueToText(*target));
  if (!clip) return nullptr;

  // No movie may disguise the player's own panels.
  const SecurityContext* owner = clip->Context();
  const bool isPrivileged = player.currentContext && player.currentContext->IsPrivileged();
  return owner && owner->IsPrivileged() && !isPrivileged ? nullptr : clip->displayObject.Get();
}

ColorTransform WithRgb(ColorTransform transform, int32_t rgb) {
  transform.red = {0, static_cast<uint8_t>(rgb >> 16)};
  transform.green = {0, static_cast<uint8_t>(rgb >> 8)};
  transform.blue = {0, static_cast<uint8_t>(rgb)};
  return transform;
}

ColorTransform WithMembers(ColorTransform transform, ScriptObject& members) {
  Player& player = members.GetPlayer();
  for (const auto& [channel, multiplier, addend] : kColorMembers) {
    if (const MemberLookup percent = player.GetMemberByName(members, multiplier)) {
      (transform.*channel).multiplier =
          static_cast<int16_t>(WrapToInt32(percent.value.ToNumber(player) * 2.56));
    }
    if (const MemberLookup offset = player.GetMemberByName(members, addend)) {
      (transform.*channel).addend = static_cast<int16_t>(offset.value.ToInt32(player));
    }
  }
  return transform;
}

ScriptObject* NewColorMembers(Player& player, const ColorTransform& transform) {
  ScriptObject* members = player.NewObjectOfClass("Object");
  for (const auto& [channel, multiplier, addend] : kColorMembers) {
    members->Set(multiplier, (transform.*channel).multiplier * 100.0 / ColorTransform::kOne);
    members->Set(addend, (transform.*channel).addend);
  }
  return members;
}

void Recolor(DisplayObject& clip, const ColorTransform& transform) {
  if (clip.IsRemoved()) return;
  clip.SetColorTransform(transform);
  clip.flags.scriptOwnsTransform = true;
  clip.Invalidate();
}

}  // namespace

void NativeColor(NativeCall& call) {
  DisplayObject* clip = ColoredClip(call);
  if (!clip) return;
  const ColorTransform transform = clip->Ext().colorTransform;
  switch (call.Method<ColorMethod>()) {
    case ColorMethod::SetRgb:
      if (call.Has(0)) Recolor(*clip, WithRgb(transform, call.Int(0)));
      return;
    case ColorMethod::SetTransform:
      if (ScriptObject* members = call.Object(0)) Recolor(*clip, WithMembers(transform, *members));
      return;
    case ColorMethod::GetRgb:
      return call.Return(transform.red.addend << 16 | transform.green.addend << 8 | transform.blue.addend);
    case ColorMethod::GetTransform: return call.Return(NewColorMembers(call.player, transform));
  }
}

}  // namespace lirra
