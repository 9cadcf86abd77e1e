// The record behind a script's TextFormat: character and paragraph properties, each of which may be unset.
#pragma once

#include <cstdint>

#include "script/objects/native_peer.h"

namespace lirra {

class ParagraphFormat;
class TextFormat;

enum class TextDisplay : uint8_t { Block, Inline, None };

class ScriptTextFormat : public NativePeer {
 public:
  ScriptTextFormat() : NativePeer(NativeKind::TextFormat) {}

  void ApplyToFormat(TextFormat& format, int version) const;
  void ApplyToParagraph(ParagraphFormat& paragraph) const;

  TextDisplay display = TextDisplay::Block;
};

}  // namespace lirra
