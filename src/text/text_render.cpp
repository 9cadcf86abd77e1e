#include "text/text_render.h"

#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "render/display_object.h"
#include "text/text_render_settings.h"

namespace lirra {

bool TextRender::IsRendererOverruled(const DisplayObject& text) {
  const Movie* movie = text.character ? text.character->GetMovie() : nullptr;
  return movie && movie->textRenderer.mode != TextRendererChoice::Mode::NotSet;
}

bool TextRender::IsAdvanced(DisplayObject& text) {
  if (!text.character) return false;
  if (IsRendererOverruled(text))
    return text.character->GetMovie()->textRenderer.mode == TextRendererChoice::Mode::On;
  const TextRendererKind renderer = text.GetTextRenderSettings().renderer;
  return renderer == TextRendererKind::Advanced ||
         (renderer == TextRendererKind::AdvancedFromVersion8 && text.character->ContentVersion() >= 8);
}

Movie* TextRender::LevelMovieOf(const DisplayObject& object) {
  const DisplayObject* level = &object;
  while (level->Parent() && level->Parent()->timeline) level = level->Parent();
  return level->timeline ? static_cast<Movie*>(level->timeline->movie) : nullptr;
}

}  // namespace lirra
