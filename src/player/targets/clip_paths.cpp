// Paths as the player reads and writes them: where one splits, and the absolute path of a clip or of a text.
#include <algorithm>
#include <vector>

#include "foundation/text/c_str.h"
#include "player/display/display.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "player/targets/path_reader.h"
#include "render/display_object.h"

namespace lirra {
namespace {

constexpr size_t kMaxPathNames = 256;

template <class Char>
bool IsScrollSuffix(std::basic_string_view<Char> suffix, bool caseSensitive) {
  const auto equals = [&](std::string_view name) {
    return std::equal(name.begin(), name.end(), suffix.begin(), suffix.end(), [&](char expected, Char c) {
      return c == expected || (!caseSensitive && c == CStr::ToUpperAscii(expected));
    });
  };
  return equals(".scroll") || equals(".maxscroll");
}

// The oldest content allows dots in names, but for the two properties of a text field's variable.
template <class Char>
size_t FindSeparator(const Player& player, std::basic_string_view<Char> path) {
  if (!player.LegacyRulesInForce()) {
    size_t end = path.size();
    while (end > 0 && path[end - 1] != ':' && path[end - 1] != '.') --end;
    return end - 1;
  }
  const size_t dot = path.rfind('.');
  return dot != path.npos && IsScrollSuffix(path.substr(dot), player.scopeMovie->caseSensitive)
             ? dot
             : path.rfind(':');
}

std::string LevelName(int level) {
  return level == kGlobalLevel ? "_global" : "_level" + std::to_string(level);
}

// A level, and the names of the clips from its root down.
struct ClipLocation {
  std::optional<int> level;
  std::vector<std::string> names{};
};

// There is no level when the way up breaks off, as it does at a parked clip if `stopAtParked` is set.
ClipLocation LocateClip(const Timeline& timeline, bool stopAtParked) {
  const DisplayObject* object = timeline.displayObject;
  if (!object) return {timeline.depth};
  ClipLocation location;
  for (; object && object->character && location.names.size() < kMaxPathNames; object = object->Parent()) {
    if (object->Parent() == object->GetDisplay().root) {
      location.level = object->depth;
      break;
    }
    if (stopAtParked && object->depth < 0) break;
    location.names.push_back(object->Name().IsAtom() ? object->Name().ToCString() : "?");
  }
  std::reverse(location.names.begin(), location.names.end());
  return location;
}

std::string PathOf(const ClipLocation& location, PathSyntax syntax) {
  const bool slashes = syntax == PathSyntax::Slash;
  std::string path = location.level && !(slashes && location.level == 0) ? LevelName(*location.level) : "";
  for (const std::string& name : location.names) (path += static_cast<char>(syntax)) += name;
  return !path.empty() ? path : slashes ? "/" : "_root";
}

void FollowPathName(const Player& player, ClipLocation& location, std::string name, bool isFirst) {
  const bool caseSensitive = player.scopeMovie->caseSensitive;
  const bool knowsDotNames = !player.LegacyRulesInForce();
  const bool knowsGlobal = player.runFrames.IsEmpty() || player.runFrames.Top()->version >= 6;
  const auto is = [&](std::string_view special) { return CStr::Equals(name, special, caseSensitive); };

  const int level = isFirst ? TargetPath::LevelNumber(name, caseSensitive).value_or(-1) : -1;
  if (level >= 0) {
    location = {level};
  } else if (knowsGlobal && is("_global")) {
    location = {kGlobalLevel};
  } else if (knowsDotNames && is("_root")) {
    location.names.clear();
  } else if (name == ".." || (knowsDotNames && is("_parent"))) {
    if (!location.names.empty()) location.names.pop_back();
  } else if (location.names.size() < kMaxPathNames) {
    location.names.push_back(std::move(name));
  }
}

}  // namespace

size_t Player::FindPathSeparator(std::string_view path) const { return FindSeparator(*this, path); }

size_t Player::SplitVariablePath(ScriptValue name) const { return FindSeparator(*this, name.Chars()); }

std::string Player::GetTargetPath(Timeline* timeline, PathSyntax syntax, bool bypassCache) {
  if (!timeline) return {};
  if (bypassCache || !timeline->displayObject) return PathOf(LocateClip(*timeline, bypassCache), syntax);
  std::string& cached = syntax == PathSyntax::Slash ? timeline->slashPath : timeline->dotPath;
  if (cached.empty()) cached = PathOf(LocateClip(*timeline, false), syntax);
  return cached;
}

std::string Player::ResolveTarget(Timeline* clip, std::string_view path) {
  ClipLocation location = clip ? LocateClip(*clip, false) : ClipLocation{};
  PathReader reader(path, !LegacyRulesInForce());
  const bool fromRoot = reader.SkipLeadingSlash();
  if (fromRoot) location.names.clear();
  for (bool isFirst = !fromRoot; !reader.AtEnd(); isFirst = false) {
    FollowPathName(*this, location, std::string(reader.NextName()), isFirst);
  }

  std::string text = LevelName(location.level.value_or(0));
  for (const std::string& name : location.names)
    (text += &name == &location.names.back() ? ':' : '/') += name;
  return text;
}

Timeline* Player::ParentOf(const Timeline& clip) const {
  const DisplayObject* parent = clip.displayObject ? clip.displayObject->Parent() : nullptr;
  return parent && parent != display->root ? parent->timeline.Get() : nullptr;
}

bool Player::HasVersion8Root(const Timeline& clip) const {
  const auto isVersion8 = [](const Timeline* timeline) {
    return timeline && timeline->movie && timeline->movie->ContentVersion() >= 8;
  };
  const Timeline* root = &clip;
  while (ParentOf(*root) && !root->displayObject->flags.lockRoot) root = ParentOf(*root);
  return isVersion8(root) || isVersion8(ParentOf(*root));
}

}  // namespace lirra
