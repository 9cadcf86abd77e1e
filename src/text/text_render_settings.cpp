#include "text/text_render_settings.h"

#include <bit>

#include "player/movie/character_record.h"
#include "player/movie/movie_stream.h"
#include "render/display_object.h"

namespace lirra {

TextRenderSettings::TextRenderSettings(DisplayObject& object) {
  if (!object.character) return;
  characterId_ = object.character->id;
  const auto* text = object.character->As<TextCharacter>();
  if (!text || !text->renderSettings) return;
  MovieStream stream(text->renderSettings.Bytes());
  const uint8_t choices = stream.ReadU8();
  renderer = static_cast<TextRendererKind>(choices >> 6);
  gridFit = static_cast<GridFit>(choices >> 3 & 7);
  thickness = std::bit_cast<float>(stream.ReadU32());
  sharpness = std::bit_cast<float>(stream.ReadU32());
}

bool TextRenderSettings::IsFor(const DisplayObject& object) const {
  return !object.character || object.character->id == characterId_;
}

}  // namespace lirra
