// Following target paths to objects, clips, variables and frames.
#include <algorithm>

#include "foundation/text/c_str.h"
#include "foundation/values/number_text.h"
#include "net/security/security_scope.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/printing/print_options.h"
#include "player/targets/path_reader.h"
#include "render/display_object.h"
#include "script/objects/running_rules.h"

namespace lirra {
namespace {

// Walks down the display list for as long as the names are those of clips, and through members otherwise.
class PathWalk {
 public:
  PathWalk(Player& player, PathOptions options)
      : player_(player),
        options_(options),
        legacy_(player.LegacyRulesInForce()),
        caseSensitive_(Running::IsCaseSensitive(player)) {}

  ScriptObject* Follow(ScriptObject& start, std::string_view path) const {
    PathReader reader(path, !legacy_, options_.colonInNames);
    ScriptObject* current = &start;
    const bool absolute = start.GetTimeline() && reader.SkipLeadingSlash();
    if (absolute) current = ObjectOf(player_.RootOf(*start.GetTimeline()));
    for (bool first = !absolute; current && !reader.AtEnd(); first = false) {
      const std::string_view name = reader.NextName();
      if (name.empty() && reader.AtEnd()) break;
      Timeline* clip = current->GetTimeline();
      current = clip ? StepFromClip(*clip, name, first) : StepToMember(*current, player_.InternInScope(name));
    }
    return current;
  }

 private:
  ScriptObject* ObjectOf(Timeline* clip) const { return clip ? &player_.EnsureScriptObject(*clip) : nullptr; }

  ScriptObject* StepFromClip(Timeline& clip, std::string_view name, bool first) const {
    const auto nameIs = [&](std::string_view word) { return CStr::Equals(name, word, caseSensitive_); };
    if (const std::optional<int> level =
            first ? TargetPath::LevelNumber(name, caseSensitive_) : std::nullopt) {
      return ObjectOf(player_.FindLevelChecked(*level));
    }
    if (!legacy_ && nameIs("_root")) return ObjectOf(player_.RootOf(clip));
    if (name == ".." || (!legacy_ && nameIs("_parent"))) return ObjectOf(player_.ParentOf(clip));
    if (Running::FrameVersion(player_) >= 6 && nameIs("_global")) return player_.GetGlobalObject();

    const ScriptValue atom = player_.InternInScope(name);
    DisplayObject* child = clip.displayObject ? clip.displayObject->FindChild(atom, caseSensitive_) : nullptr;
    for (; child; child = child->NextSibling()) {
      const bool isTarget =
          child->IsSprite() || child->Is(CharacterType::Button) || child->Is(CharacterType::EditText);
      if (isTarget && ScriptValue::NamesEqual(child->Name(), atom, caseSensitive_))
        return ObjectOf(child->timeline);
    }
    return StepToMember(*clip.scriptObject, atom);
  }

  ScriptObject* StepToMember(ScriptObject& object, ScriptValue name) const {
    if (options_.clipsOnly) return nullptr;
    return player_.ValueToObject(player_.GetMemberForRules(object, name, caseSensitive_).value);
  }

  Player& player_;
  const PathOptions options_;
  const bool legacy_;
  const bool caseSensitive_;
};

// Any movie may name another's main timeline, if only to load something else in its place.
bool MayBeTargeted(const Player& player, const ScriptObject& object) {
  const Timeline* clip = object.GetTimeline();
  return (clip && clip->IsMainTimeline()) || Sandbox::CanAccessObject(player, object, true);
}

}  // namespace

ScriptObject* Player::LookupPath(ScriptObject* start, std::string_view path, PathOptions options) {
  ScriptObject* object = start && !path.empty() ? PathWalk(*this, options).Follow(*start, path) : nullptr;
  return object && MayBeTargeted(*this, *object) ? object : nullptr;
}

Timeline* Player::FindTarget(Timeline* clip, std::string_view path) {
  const ScriptObject* object =
      LookupPath((clip ? clip : rootMovie)->scriptObject, path, {.colonInNames = LegacyRulesInForce()});
  return object ? object->GetTimeline() : nullptr;
}

Timeline* Player::FindTargetChecked(Timeline* clip, std::string_view path, bool allowArrival) {
  Timeline* target = FindTarget(clip, path);
  return Sandbox::CanAccessMovie(*this, target, allowArrival) ? target : nullptr;
}

Timeline* Player::RootOf(const Timeline& clip) const {
  const DisplayObject* node = clip.displayObject;
  if (!node) return nullptr;
  for (const DisplayObject* parent; (parent = node->Parent()) && parent != display->root; node = parent) {
    // Between two movies from before version 7, "_lockroot" means nothing.
    const bool locked = node->flags.lockRoot && !run.ignoreRootLocks;
    if (locked && (node->ContentVersion() >= 7 || parent->ContentVersion() >= 7)) break;
  }
  return node->timeline;
}

Timeline* Player::FindLevelChecked(int number) const {
  const bool allowed = number < kSettingsPanelLevel || (currentContext && currentContext->IsPrivileged());
  return allowed ? FindLevel(number) : nullptr;
}

TargetVariable Player::SplitTargetVariable(std::string_view text, Timeline* clip) {
  const size_t separator = FindPathSeparator(text);
  if (separator == text.npos) return {clip, text};
  if (separator > 0) clip = FindTargetChecked(clip, text.substr(0, separator), true);
  return {clip, text.substr(separator + 1)};
}

std::string Player::AbsoluteVariablePath(Timeline* clip, std::string_view text) {
  const TargetVariable target = SplitTargetVariable(text, clip);
  if (!target.clip) return ResolveTarget(clip, text);
  std::string path = GetTargetPath(target.clip, PathSyntax::Slash);
  if (path.starts_with('/')) path.insert(0, "_level0");
  return path.append(":").append(target.variable);
}

ScriptValue Player::VariablePath(Timeline* clip, ScriptValue name) {
  return InternInScope(AbsoluteVariablePath(clip, name.ToCString()));
}

std::optional<FrameTarget> Player::ResolveFrameTarget(std::string_view text, Timeline* clip) {
  if (!clip) clip = rootMovie;
  // The point of "2.5" is no separator.
  const TargetVariable target =
      Number::ParseDouble(text, true) ? TargetVariable{clip, text} : SplitTargetVariable(text, clip);
  if (!Sandbox::CanAccessMovie(*this, target.clip)) return std::nullopt;
  const std::optional<int32_t> number = Number::ParseIntNarrow(target.variable, 10, true);
  const int frameNumber = number ? std::max(*number, 0) - 1 : target.clip->FindFrameLabel(target.variable);
  return frameNumber >= 0 ? std::optional(FrameTarget{target.clip, frameNumber}) : std::nullopt;
}

bool Player::ResolvePrintTarget(std::string_view url, std::string_view target, SecurityContext* requester) {
  const std::optional<std::string_view> vector = CStr::StartsWithNoCase(url, "Print:");
  const std::optional<std::string_view> extent =
      vector ? vector : CStr::StartsWithNoCase(url, "PrintAsBitmap:");
  if (!extent) return false;
  PrintOptions options{.asBitmap = !vector};
  if (CStr::EqualsNoCase(*extent, "#bframe")) {
    options.extent = PrintExtent::EachFrame;
  } else if (CStr::EqualsNoCase(*extent, "#bmax")) {
    options.extent = PrintExtent::AllFrames;
  } else if (target != "/") {
    options.target = target;
  }
  Timeline* clip = nullptr;
  {
    const SecurityScope scope(*this, requester);
    clip = FindTarget(nullptr, target);
  }
  Print(clip, options);
  return true;
}

}  // namespace lirra
