#include "builtins/text/text_measurement.h"

#include <algorithm>
#include <string>
#include <utility>

#include "builtins/clips/clip_creation.h"
#include "player/display/display.h"
#include "player/display/placement_record.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/objects/native_call.h"
#include "text/script_text_format.h"
#include "text/text_field.h"

namespace lirra {
namespace {

// In pixels.
struct TextMeasures {
  double width = 0;
  double height = 0;
  double ascent = 0;
  double descent = 0;
};

TextFormat CharacterFormatOf(const ScriptTextFormat& format, int version) {
  TextFormat result;
  format.ApplyToFormat(result, version);
  return result;
}

// Content before version 7 measures in device fonts only, and neither wraps nor scales.
TextMeasures MeasureOffStage(const NativeCall& call, const ScriptTextFormat& format, std::string_view text) {
  Movie* movie = call.clip->movie;
  if (!movie) return {};
  TextField& field = *call.player.gc.New<TextField>(*movie, CharacterFormatOf(format, call.Version()));
  field.SetText(text, false);
  TextMeasures measures;
  measures.width = field.Layout().MaxLineWidth();
  measures.height = field.Layout().TextHeight();
  field.Destroy();
  return measures;
}

bool RootMovieHasFont(const Player& player, const TextFormat& format) {
  const Movie* root = player.rootMovie;
  if (!root) return false;
  if (root->FindExport(format.FontName())) return true;
  const CharacterRecord* record =
      root->FindFontByName(format.FontName(), {format.style.bold, format.style.italic});
  const auto* font = record ? record->As<FontCharacter>() : nullptr;
  return font && font->glyphCount > 0;
}

// In the calling clip, so that device fonts are measured at its scale; at a depth that is free.
DisplayObject* PlaceMeasuringField(const NativeCall& call, int32_t width) {
  constexpr int32_t kHeightTwips = 2000;
  DisplayObject* parent = call.clip->displayObject;
  auto character = ClipCreation::NewFieldCharacter(*call.clip, call.Version(),
                                                   {std::max(width, 1) * kTwipsPerPixel, kHeightTwips});
  if (!parent || !character) return nullptr;
  int depth = kFirstReservedDepth;
  while (parent->ChildAtDepth(depth)) ++depth;
  return call.player.display->PlaceObject(*parent, {.character = std::move(character),
                                                    .depth = depth,
                                                    .name = call.player.InternInScope("tempMetrics"),
                                                    .dynamic = true});
}

TextMeasures MeasureOnStage(const NativeCall& call, const ScriptTextFormat& format, std::string_view text,
                            int32_t width) {
  DisplayObject* object = PlaceMeasuringField(call, width);
  if (!object) return {};
  TextField& field = *object->EditText();
  field.options.embeddedFonts = RootMovieHasFont(call.player, CharacterFormatOf(format, call.Version()));
  field.options.wordWrap = width != 0;
  format.ApplyToNewTextFormat(field);
  field.SetText(text, false);

  const auto pixels = [&](Point vector) -> double {
    const int32_t twips = field.LengthInTwips(vector);
    return call.Version() >= 8 ? twips * kPixelsPerTwip : twips / kTwipsPerPixel;
  };
  TextLayout& layout = field.Layout();
  const FontMetrics font = layout.MetricsOf(field.newFormat);
  const TextMeasures measures{pixels({layout.MaxLineWidth(), 0}), pixels({0, layout.TextHeight()}),
                              pixels({font.ascent, 0}), pixels({font.descent, 0})};
  call.player.display->RemoveObject(*object);
  return measures;
}

}  // namespace

void GetTextExtent(NativeCall& call, const ScriptTextFormat& format) {
  constexpr int kGutters = 2 * kFieldGutter / kTwipsPerPixel;
  const std::string text = call.Arg(0).IsNullOrUndefined() ? "" : call.Text(0);
  const int32_t width = std::max(call.IntOr(1, 0), 0);
  const bool usesStage = call.Version() >= 7;
  TextMeasures measures;
  if (!text.empty() && call.clip) {
    measures = usesStage ? MeasureOnStage(call, format, text, width) : MeasureOffStage(call, format, text);
  }

  ScriptObject* result = call.player.NewObjectOfClass("Object");
  result->Set("width", measures.width);
  result->Set("height", measures.height);
  if (usesStage) {
    result->Set("textFieldWidth", measures.width == 0 ? 0 : width != 0 ? width : measures.width + kGutters);
    result->Set("textFieldHeight", measures.height == 0 ? 0 : measures.height + kGutters);
    result->Set("ascent", measures.ascent);
    result->Set("descent", measures.descent);
  }
  call.Return(result);
}

}  // namespace lirra
