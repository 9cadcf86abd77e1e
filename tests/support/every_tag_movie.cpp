#include "support/every_tag_movie.h"

namespace lirra {
namespace {

std::vector<build::Id> DefineEveryPicture(build::Movie& movie) {
  const build::Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
  movie.SharedJpegTables(jpeg);
  movie.Define(build::Bitmap::FromJpegWithoutTables(jpeg));
  movie.Define(build::Bitmap::FromImage(jpeg));
  movie.Define(build::Bitmap::FromJpegWithAlpha(jpeg, jpeg));
  movie.Define(build::Bitmap::FromIndices(2, 1, {0xFF0000, 0x0000FF}, {0, 1}));
  const build::Id bitmap = movie.Define(build::Bitmap::FromColors(1, 1, {{0x00FF00, 0x80}}));

  const build::Fill fills[] = {0xFF0000, build::BitmapFill{.bitmap = bitmap},
                               build::Gradient{.stops = {{0, 0u}, {255, 0xFFFFFF}}}};
  std::vector<build::Id> ids;
  for (const TagCode tag : {TagCode::Shape, TagCode::Shape22, TagCode::Shape32, TagCode::Shape67,
                            TagCode::Shape80, TagCode::Shape83}) {
    ids.push_back(
        movie.Define(build::Shape(tag).With(fills[ids.size() % 3]).WithStroke({}).AddCircle(20, 20, 10)));
  }
  const auto box = [](double side) { return build::Shape::Rectangle({0, 0, side, side}, 0x0000FF); };
  for (const TagCode tag : {TagCode::Morph, TagCode::Morph68, TagCode::Morph81, TagCode::Morph84}) {
    ids.push_back(movie.Define(build::Morph(box(5), box(9), tag)));
  }
  return ids;
}

std::vector<build::Id> DefineEveryText(build::Movie& movie) {
  build::Font font = build::Font::Blocks("Blocks", u"ab");
  font.kerning[{u'a', u'b'}] = -8;
  font.tag = TagCode::Font;
  const build::Id plain = movie.Define(font);
  movie.FontDetails(plain, font, TagCode::FontDetails).FontDetails(plain, font);
  font.tag = TagCode::Font75;
  movie.GlyphZones(movie.Define(font), font);
  font.tag = TagCode::Font48;
  const build::Id id = movie.Define(font);

  // Glyphs without edges leave the drawing to the system's font of that name.
  build::Font named = build::Font::Blocks("_sans", u"ab");
  for (auto& [code, glyph] : named.glyphs) glyph.outline = build::Shape();
  named.tag = TagCode::Font;
  const build::Id system = movie.Define(named);
  movie.FontDetails(system, named);

  const build::Id field =
      movie.Define(build::EditText{.text = "ab", .variable = "v", .font = id, .embedsFonts = true});
  movie.RenderText(field, {});
  return {field, movie.Define(build::StaticText({}, TagCode::StaticText).Add(id, font, u"ab", {.y = 20})),
          movie.Define(build::StaticText().Add(id, font, u"ba", {.y = 40})),
          movie.Define(build::StaticText({}, TagCode::StaticText).Add(system, named, u"ab", {.y = 60}))};
}

}  // namespace

build::Movie EveryTagMovie(int version) {
  build::Movie movie({.version = version});
  movie.Limits(32, 1).AllowDebugger().Raw(TagCode::SymbolsId, build::Bytes(16));
  movie.Raw(version < 8 ? TagCode::ImportNames : TagCode::ImportNames71,
            build::Writer().Text("http://library.invalid/").U16(0).U16(0).Data());
  std::vector<build::Id> shown = DefineEveryPicture(movie);
  const build::Id shape = shown[0];
  for (const build::Id id : DefineEveryText(movie)) shown.push_back(id);

  const build::Id sound = movie.Define(build::Sound::Tone(440, 0.001));
  for (const TagCode tag : {TagCode::Button, TagCode::Button34}) {
    shown.push_back(movie.Define(
        build::Button(tag).Show(build::Button::kAllStates, shape).On(build::Button::kRelease, "play();")));
    movie.ButtonSounds(shown.back(), {{{sound}, {}, {sound}, {}}})
        .ButtonColors(shown.back(), {{.redOffset = 9}});
  }
  const build::Id video = movie.Define(build::Video{.codec = 2, .width = 16, .height = 16, .frameCount = 2});
  shown.push_back(video);
  const build::Id sprite =
      movie.Export("sprite", movie.Define(build::Sprite().Place(1, shape).ShowFrame().Remove(1)));
  movie.ScaleGrid(sprite, {15, 15, 25, 25}).InitScript(sprite, "trace('init');");

  int depth = 10;
  for (const build::Id id : shown) movie.Place(depth++, id);
  movie.PlaceOld(1, shape).Place(2, shape, {.clipDepth = 3});
  movie.Place(
      3, sprite,
      {.name = "clip", .actions = {{build::ClipAction::kEnterFrame | build::ClipAction::kUnload, "_x++;"}}});
  movie.TabIndex(3, 1)
      .StreamFormat({}, 4)
      .Raw(TagCode::StreamFormat, {0x0E, 0x0E, 4, 0})
      .Script("trace('first');")
      .ShowFrame();

  movie.Label("label")
      .PlaySound(sound, {.loops = 2})
      .StreamBlock(build::Bytes(8))
      .VideoFrame(video, 0, {0, 0, 0x84});
  movie.Move(3, {.blendMode = 3, .cacheAsBitmap = true}).Move(10, {.filters = {build::Blur()}});
  movie.Script("trace('second');").ShowFrame();
  movie.Drop(shape).RemoveOld(1, shape).Remove(3).Script("trace('third');");
  return movie;
}

}  // namespace lirra
