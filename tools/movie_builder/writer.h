// Writes the fields of the movie format. Whole bytes always start on a byte boundary, so a bit-packed record
// needs no explicit end. The debug records of the scripts travel with the bytes and move with them when one
// writer is appended to another. Nothing here is shared with the player's reader, so that each checks the
// other.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "cuec/compiler/compiler.h"
#include "movie_builder/records.h"
#include "player/movie/tag_code.h"

namespace lirra::build {

// A script: CueScript source, which is compiled for the version of its movie, or finished actions.
class Code {
 public:
  Code(const char* source) : Code(std::string(source)) {}
  Code(std::string source) : content_(cue::Source{"script", std::move(source)}) {}
  Code(cue::Source source) : content_(std::move(source)) {}
  Code(cue::Actions actions) : content_(std::move(actions)) {}
  // Taken as they are: no end action is added.
  Code(Bytes actions) : content_(cue::Actions{std::move(actions)}) {}

  cue::Actions Compile(int version) const;

 private:
  std::variant<cue::Source, cue::Actions> content_;
};

class Writer {
 public:
  explicit Writer(int version = 8) : version_(version) {}

  int Version() const { return version_; }
  size_t Size() const { return bytes_.size(); }
  const Bytes& Data() const { return bytes_; }
  const cue::DebugInfo& DebugInfo() const { return debugInfo_; }

  Writer& U8(uint32_t value);
  Writer& U16(uint32_t value) { return U8(value).U8(value >> 8); }
  Writer& U32(uint32_t value) { return U16(value).U16(value >> 16); }
  Writer& Float(double value);
  Writer& Fixed8(double value);
  Writer& Fixed16(double value);
  Writer& Text(std::string_view text) { return Chars(text).U8(0); }
  Writer& Chars(std::string_view text);
  Writer& Append(std::span<const uint8_t> bytes);
  Writer& Append(const Writer& other);

  Writer& Bits(int count, uint32_t value);
  Writer& Bit(bool value) { return Bits(1, value); }
  // One bit for each, the first the most significant.
  Writer& Flags(std::initializer_list<bool> flags);
  // Five bits that give the width, then the signed values.
  Writer& SizedFields(std::initializer_list<int32_t> values);
  Writer& Align();

  Writer& Rgb(Color color) { return U8(color.red).U8(color.green).U8(color.blue); }
  Writer& Rgba(Color color) { return Rgb(color).U8(color.alpha); }
  Writer& Put(Color color, bool withAlpha) { return withAlpha ? Rgba(color) : Rgb(color); }
  Writer& Put(const Box& box);
  Writer& Put(const Matrix& matrix);
  Writer& Put(const ColorTransform& transform, bool withAlpha);
  Writer& Script(const Code& code);
  Writer& Tag(TagCode code, const Writer& body);

 private:
  int version_;
  Bytes bytes_;
  int freeBits_ = 0;
  cue::DebugInfo debugInfo_;
};

// The fewest bits that hold all of the values in two's complement; none when all are 0.
int SignedWidth(std::initializer_list<int32_t> values);

Bytes Deflate(std::span<const uint8_t> bytes);

}  // namespace lirra::build
