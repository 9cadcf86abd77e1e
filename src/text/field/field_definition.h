// What a movie file says about a text field. A field that a script made has the defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "text/field/text_field_options.h"
#include "text/format/paragraph_format.h"

namespace lirra {

class CharacterRecord;

struct FieldDefinition {
  // A definition that is cut short has zeros and empty texts for the rest.
  static FieldDefinition Read(const CharacterRecord& character);

  // Sets the font, size, style and color, and takes the link away. An HTML field takes no style from its font.
  void ApplyTo(TextFormat& format, bool html) const;
  // Sets alignment, margins, indent and leading, if it has them.
  void ApplyTo(ParagraphFormat& paragraph) const;
  // 1 for Latin text, 2 Japanese, 3 Korean, 4 and 5 Chinese; 0 when the font leaves it open.
  uint8_t FontLanguageCode(int version) const;

  std::shared_ptr<const CharacterRecord> character;  // Null for a field that is only measured.
  bool isFromFile = false;
  TextFieldOptions options;
  AutoSize autoSize = AutoSize::None;
  uint16_t fontId = 0;
  std::optional<uint16_t> fontHeight;
  Rgba8 color = kOpaqueBlack;
  std::optional<ParagraphFormat> layout;
  std::string variableName;
  std::optional<std::string> initialText;
};

}  // namespace lirra
