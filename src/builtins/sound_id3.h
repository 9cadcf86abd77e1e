// Collects the ID3 tags of a loaded MP3 file for its Sound object.
#pragma once

#include <cstdint>
#include <span>

namespace lirra {

class ScriptObject;

namespace Sound {

// Where in the file the bytes may lie, and so which kind of tag they may hold.
enum class Id3Block { First, FirstAndLast, Last };

// May call the object's "onID3".
void HandleId3(ScriptObject& sound, std::span<const uint8_t> bytes, Id3Block position);

}  // namespace Sound
}  // namespace lirra
