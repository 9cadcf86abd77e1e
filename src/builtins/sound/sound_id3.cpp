#include "builtins/sound/sound_id3.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "builtins/sound/id3_reader.h"
#include "builtins/sound/sound_peer.h"
#include "foundation/text/text_encoding.h"
#include "net/security/security_scope.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

// The frames that also stand for the fields of a version 1 tag.
constexpr std::pair<std::string_view, std::string_view> kId3FieldNames[] = {
    {"TALB", "album"}, {"TCON", "genre"}, {"TPE1", "artist"}, {"TIT2", "songname"},
    {"TYER", "year"},  {"TRCK", "track"}, {"COMM", "comment"}};

ScriptValue Id3Text(Player& player, const std::string& utf8) {
  return MakeValue(player, Text::Utf8ToContentBytes(utf8, player.CurrentContentVersion()));
}

void StoreId3Frames(ScriptObject& tag, const std::vector<Id3::Field>& frames) {
  Player& player = tag.GetPlayer();
  for (const Id3::Field& frame : frames) {
    const ScriptValue text = Id3Text(player, frame.text);
    for (const auto& [id, name] : kId3FieldNames) {
      if (id == frame.name) tag.Set(name, text);
    }
    if (frame.name != "COMM") {
      tag.Set(frame.name, text);
    } else if (ScriptObject* comments =
                   tag.GetOwn("COMM").value_or(ScriptValue::Undefined()).ObjectOrNull()) {
      comments->ArrayPush(text);
    } else {
      tag.Set("COMM", player.NewArrayOf({text}));
    }
  }
}

}  // namespace

bool CollectedId3Tags::Collect(std::span<const uint8_t> bytes, Sound::Id3Block position) {
  const bool completed = position != Sound::Id3Block::Last && CollectVersion2(bytes);
  if (position == Sound::Id3Block::First || AwaitsVersion2()) return completed;
  const std::span<const uint8_t> tag = Id3::FindVersion1Tag(bytes);
  if (tag.empty()) return completed;
  version1_.assign(tag.begin(), tag.end());
  return true;
}

bool CollectedId3Tags::CollectVersion2(std::span<const uint8_t> bytes) {
  if (!version2Size_ && bytes.size() >= Id3::kVersion2HeaderBytes)
    version2Size_ = Id3::Version2TagSize(bytes).value_or(0);
  if (!AwaitsVersion2()) return false;
  if (version2_.Append(bytes.first(std::min(bytes.size(), *version2Size_ - version2_.size()))))
    return !AwaitsVersion2();
  version2_ = {};
  version2Size_ = 0;
  return false;
}

ScriptObject* CollectedId3Tags::MakeObject(Player& player, std::span<const uint8_t> attachedSound) const {
  // All is read before anything is stored: a store may run a script, which may load another sound.
  const auto fields = Id3::ReadVersion1(version1_.empty() ? attachedSound : version1_);
  auto frames = Id3::ReadVersion2(version2_.Span());
  if (!frames) frames = Id3::ReadVersion2(attachedSound);
  if (fields.empty() && !frames) return nullptr;

  ScriptObject* tag = player.NewObjectOfClass("Object");
  for (const Id3::Field& field : fields) tag->Set(field.name, Id3Text(player, field.text));
  if (frames) StoreId3Frames(*tag, *frames);
  return tag;
}

// Tags are collected in any case, but only a sound that scripts can ask for them tells of them.
void Sound::HandleId3(ScriptObject& sound, std::span<const uint8_t> bytes, Id3Block position) {
  SoundPeer* peer = sound.PeerAs<SoundPeer>();
  if (!peer || !peer->tags.Collect(bytes, position) || !peer->soundId) return;
  const ScriptObject* prototype = sound.GetPrototype();
  if (prototype && prototype->FindSlotByName("id3")) ReportId3(sound);
}

void Sound::ReportId3(ScriptObject& sound) {
  Player& player = sound.GetPlayer();
  const SecurityScope scope = SecurityScope::FromObject(player, &sound);
  player.InvokeHandler(sound, "onID3", {ScriptValue::FromBool(true)});
  player.RunActions();
}

}  // namespace lirra
