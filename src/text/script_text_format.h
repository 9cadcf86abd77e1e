// The record behind a script's TextFormat: character and paragraph properties, each of which may be unset.
// Only those that are set pass to a field, and only those on which a whole range agrees are read from one.
// Lengths are in pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/gc/gc_ptr.h"
#include "script/objects/native_peer.h"

namespace lirra {

class ParagraphFormat;
class ScriptString;
class TextField;
class TextFormat;
enum class TextAlign : uint8_t;
struct TextRange;

enum class TextDisplay : uint8_t { Block, Inline, None };

class ScriptTextFormat : public NativePeer {
 public:
  ScriptTextFormat() : NativePeer(NativeKind::TextFormat) {}

  // An unknown name changes nothing.
  void SetAlign(std::string_view name);
  std::optional<std::string_view> AlignName() const;

  // Both are for a record in which nothing is set yet.
  void FromRange(const TextField& field, TextRange range);
  void FromNewTextFormat(const TextField& field);

  void ApplyToFormat(TextFormat& format, int version) const;
  void ApplyToParagraph(ParagraphFormat& paragraph) const;
  void ApplyToRange(TextField& field, TextRange range) const;
  void ApplyToNewTextFormat(TextField& field) const;

  // These three are null while unset.
  GcPtr<ScriptString> font;
  GcPtr<ScriptString> url;
  GcPtr<ScriptString> target;
  std::optional<int32_t> size;
  std::optional<int32_t> color;  // 0xRRGGBB.
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<bool> kerning;
  std::optional<double> letterSpacing;

  std::optional<TextAlign> align;
  std::optional<int32_t> leftMargin;
  std::optional<int32_t> rightMargin;
  std::optional<int32_t> indent;
  std::optional<int32_t> blockIndent;
  std::optional<int32_t> leading;
  std::optional<std::vector<int32_t>> tabStops;
  std::optional<bool> bullet;

  // Only style sheets heed it.
  TextDisplay display = TextDisplay::Block;

 private:
  void FromTextFormat(const TextFormat& format, int version);
  void FromParagraphFormat(const ParagraphFormat& paragraph);
  // Both unset what `other` does not share. `first` is the format that the record was filled from.
  void MergeFormat(const TextFormat& first, const TextFormat& other);
  void MergeParagraph(const ParagraphFormat& other);
};

}  // namespace lirra
