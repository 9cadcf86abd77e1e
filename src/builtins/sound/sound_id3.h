// The ID3 tags of a Sound object: collected while its MP3 file arrives, and shown to scripts as "id3".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "foundation/memory/buffer.h"

namespace lirra {

class Player;
class ScriptObject;

namespace Sound {

// Where in the file the bytes may lie, and so which kind of tag they may hold.
enum class Id3Block { First, FirstAndLast, Last };

// May call the object's "onID3".
void HandleId3(ScriptObject& sound, std::span<const uint8_t> bytes, Id3Block position);
// Calls it.
void ReportId3(ScriptObject& sound);

}  // namespace Sound

class CollectedId3Tags {
 public:
  // True when the bytes complete a tag.
  bool Collect(std::span<const uint8_t> bytes, Sound::Id3Block position);
  // From these tags and those within the data of an attached MP3 sound. Null without any.
  ScriptObject* MakeObject(Player& player, std::span<const uint8_t> attachedSound) const;

 private:
  bool CollectVersion2(std::span<const uint8_t> bytes);
  bool AwaitsVersion2() const { return version2_.size() < version2Size_.value_or(0); }

  std::vector<uint8_t> version1_;
  ByteBuffer version2_;                 // It grows with what arrives, not with what the header claims.
  std::optional<size_t> version2Size_;  // 0 when the file has no such tag.
};

}  // namespace lirra
