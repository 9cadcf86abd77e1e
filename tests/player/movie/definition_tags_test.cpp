#include <gtest/gtest.h>

#include "movie_builder/movie.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/movie/movie_stream.h"
#include "support/test_player.h"

namespace lirra {
namespace {

class DefinitionTags : public testing::Test {
 protected:
  CharacterRecord* Find(build::Id id) { return player.rootMovie->FindCharacter(id); }
  template <class Data>
  Data& Payload(build::Id id) {
    Data* data = Find(id) ? Find(id)->As<Data>() : nullptr;
    if (!data) throw std::runtime_error("no such character");
    return *data;
  }
  static build::Bytes Body(const build::Writer& writer) { return writer.Data(); }

  const build::Shape square = build::Shape::Rectangle({0, 0, 10, 10}, 0xFF0000);
  build::Movie movie;
  TestPlayer player{{.draw = false}};
};

TEST_F(DefinitionTags, EveryShapeAndMorphFormFindsItsBoundsAndBody) {
  constexpr Rect kFirst = {0, 20, 0, 20}, kSecond = {0, 40, 0, 40}, kThird = {0, 60, 0, 60},
                 kFourth = {0, 80, 0, 80};
  const struct {
    TagCode tag;
    int rects;
    bool hasFlags;
    Rect edgeBounds, endEdgeBounds;
  } cases[] = {{TagCode::Shape, 1, false, kFirst},
               {TagCode::Shape22, 1, false, kFirst},
               {TagCode::Shape32, 1, false, kFirst},
               {TagCode::Shape67, 2, false, kFirst},
               {TagCode::Shape80, 2, false, kFirst},
               {TagCode::Shape83, 2, true, kSecond},
               {TagCode::StaticText, 1, false, kFirst},
               {TagCode::StaticTextAlpha, 1, false, kFirst},
               {TagCode::TextField, 1, false, kFirst},
               {TagCode::Morph, 2, false, kFirst, kSecond},
               {TagCode::Morph68, 4, false, kFirst, kSecond},
               {TagCode::Morph81, 4, false, kFirst, kSecond},
               {TagCode::Morph84, 4, true, kThird, kFourth}};
  for (const auto& form : cases) {
    build::Writer body;
    body.U16(static_cast<int>(form.tag));
    for (double side = 1; side <= form.rects; ++side) body.Put(build::Box{0, 0, side, side});
    if (form.hasFlags) body.U8(1);
    movie.Raw(form.tag, body.U8(0xAB).Data());
  }
  player.Play(movie);
  for (const auto& form : cases) {
    SCOPED_TRACE(static_cast<int>(form.tag));
    CharacterRecord* record = Find(static_cast<build::Id>(form.tag));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->bounds, kFirst);
    EXPECT_EQ(record->edgeBounds, form.edgeBounds);
    ASSERT_EQ(record->body.Bytes().size(), 1u);
    EXPECT_EQ(record->body.Bytes()[0], 0xAB);
    const auto* morph = record->As<MorphCharacter>();
    EXPECT_EQ(morph ? morph->endEdgeBounds : Rect(), form.endEdgeBounds);
  }
}

TEST_F(DefinitionTags, FirstDefinitionWinsUntilItIsDropped) {
  movie.Define(1, square);
  movie.Define(1, build::Sprite());
  movie.Export("Box", 1);
  movie.Place(1, 1).ShowFrame();
  movie.Drop(1).Place(2, 1).ShowFrame();
  movie.Define(1, build::Sprite());
  player.Play(movie);
  EXPECT_EQ(Find(1)->type, CharacterType::Shape);
  EXPECT_EQ(player.rootMovie->FindExport("bOX"), Find(1));

  player.RunFrames();
  EXPECT_FALSE(Find(1));
  EXPECT_FALSE(player.rootMovie->FindExport("Box"));
  DisplayObject& stage = *player.rootMovie->displayObject;
  EXPECT_EQ(stage.ChildAtDepth(1)->character->bounds.xmax, 200) << "What is on the stage keeps its record";
  EXPECT_FALSE(stage.ChildAtDepth(2));
  player.RunFrames();
  EXPECT_EQ(Find(1)->type, CharacterType::Sprite);
}

TEST_F(DefinitionTags, AttachedRecordsReachOnlyTheirKindOfCharacter) {
  const build::Id button = movie.Define(build::Button().TrackAsMenu());
  const build::Id oldButton = movie.Define(build::Button(TagCode::Button));
  const build::Id field = movie.Define(build::EditText());
  const build::Id shape = movie.Define(square);
  for (const uint8_t id : {button, field, shape}) {
    for (const uint8_t mark : {1, 2}) {
      for (const TagCode tag :
           {TagCode::ButtonSounds, TagCode::ButtonColorTransform, TagCode::TextRenderSettings,
            TagCode::FontDetails, TagCode::GlyphZones, TagCode::VideoData}) {
        movie.Raw(tag, {id, 0, mark, 0, 0, 0});
      }
    }
    movie.InitScript(id, "trace('not a sprite');");
  }
  movie.ScaleGrid(shape, {1, 2, 3, 4});
  player.Play(movie);
  EXPECT_TRUE(Payload<ButtonCharacter>(button).trackAsMenu);
  EXPECT_FALSE(Payload<ButtonCharacter>(oldButton).trackAsMenu);
  EXPECT_EQ(Payload<ButtonCharacter>(button).sounds.Bytes()[0], 1);
  EXPECT_EQ(Payload<ButtonCharacter>(button).colorTransform.Bytes()[0], 1);
  EXPECT_EQ(Payload<TextCharacter>(field).renderSettings.Bytes()[0], 2);
  EXPECT_EQ(Find(shape)->ReadScale9Grid(), (Rect{20, 60, 40, 80}));
  EXPECT_TRUE(player.display->editTextUsesDeviceFonts);
  EXPECT_EQ(player.TakeTrace(), "");
}

TEST_F(DefinitionTags, FontsAreFoundByNameAndStyleWithTheirLayout) {
  build::Font bold = build::Font::Blocks("Sans", u"AB");
  bold.isBold = true;
  bold.kerning[{u'A', u'B'}] = -5;
  build::Font narrow = bold;
  narrow.tag = TagCode::Font75;
  narrow.hasWideCodes = false;
  narrow.hasWideOffsets = true;
  build::Font plain = build::Font::Blocks("Sans", u"A");
  plain.tag = TagCode::Font;
  plain.isItalic = true;
  movie.Define(1, bold);
  movie.Define(2, narrow);
  movie.Define(3, plain);
  movie.FontDetails(3, plain).GlyphZones(2, narrow, 2);
  player.Play(movie);

  EXPECT_EQ(player.rootMovie->FindFontByName("sans", {.bold = true}), Find(1));
  EXPECT_EQ(player.rootMovie->FindFontByName("Sans", {.italic = true}), Find(3));
  EXPECT_FALSE(player.rootMovie->FindFontByName("Sans", {}));
  for (const build::Id id : {1, 2}) {
    const FontCharacter& font = Payload<FontCharacter>(id);
    EXPECT_EQ(font.glyphBounds.size(), 2u);
    EXPECT_EQ(font.kerning.at(FontCharacter::KerningKey('A', 'B')), id == 1 ? -5 : -100);
    EXPECT_EQ(MovieStream(Find(id)->body.From(font.codeTable)).ReadU8(), 'A');
  }
  EXPECT_EQ(Payload<FontCharacter>(2).thicknessHint, 2);
  EXPECT_TRUE(Payload<FontCharacter>(2).zones.contains('B'));
}

TEST_F(DefinitionTags, FontTablesOutsideTheTagAreIgnored) {
  movie.Raw(TagCode::Font48, Body(build::Writer().U16(1).U8(0x88).U8(1).U8(0).U16(1).U32(8).U32(0xFFFFFFF0)));
  movie.Raw(TagCode::Font48, Body(build::Writer().U16(2).U8(0x80).U8(1).U8(0).U16(0xFFFF)));
  movie.Raw(TagCode::GlyphZones, {2, 0, 0, 2, 2, 2});
  player.Play(movie);
  for (const build::Id id : {1, 2}) {
    const FontCharacter& font = Payload<FontCharacter>(id);
    EXPECT_EQ(font.codeTable, 0);
    EXPECT_FALSE(font.flags.hasLayout);
    EXPECT_TRUE(font.zones.empty());
  }
}

TEST_F(DefinitionTags, SoundsAndVideosKeepTheirBytes) {
  movie.Define(1, build::Sound{.format = {.codec = build::SoundFormat::kMp3},
                               .sampleCount = 7,
                               .data = {1, 2, 3},
                               .seekSamples = 5});
  movie.Define(2, build::Sound{.format = {.codec = 7}});
  movie.Define(3, build::Video{.codec = 2, .width = 3, .height = 4, .frameCount = 4, .flags = 0b101});
  movie.Define(4, build::Video());
  movie.VideoFrame(3, 6, {9, 9}).VideoFrame(4, 0, {9});
  player.Play(movie);
  const SoundInfo& sound = Payload<SoundCharacter>(1).info;
  EXPECT_EQ(std::tuple(sound.samples, sound.seek, sound.data.size()), std::tuple(7u, 5, 3u));
  EXPECT_FALSE(Find(2));
  const VideoCharacter& video = Payload<VideoCharacter>(3);
  EXPECT_EQ(std::tuple(video.codec, video.deblocking, video.smoothing), std::tuple(2, 2, true));
  EXPECT_EQ(Find(3)->bounds, (Rect{0, 60, 0, 80}));
  EXPECT_EQ(video.Frame(2).Bytes().size(), 2u);
  EXPECT_FALSE(video.Frame(1));
  EXPECT_TRUE(Payload<VideoCharacter>(4).frames.empty());
}

TEST_F(DefinitionTags, ZlibBitmapsDecodeToExactPixels) {
  const std::vector<build::Color> colors = {0xFF0000, 0x00FF00, 0x0000FF};
  const std::vector<Pixel> opaque = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  const std::pair<build::Bitmap, std::vector<Pixel>> cases[] = {
      {build::Bitmap::FromColors(1, 3, colors), opaque},
      {build::Bitmap::FromIndices(1, 3, colors, {0, 1, 2}), opaque},
      {build::Bitmap::FromIndices(1, 3, colors, {0, 1, 2}, 2), opaque},
      {build::Bitmap::FromColors15(1, 3, {0, 0, 0xFFFFFF}), {0xFF000000, 0xFF000000, 0xFFFFFFFF}},
      {build::Bitmap::FromColors(1, 3, {{0xFFFFFF, 0x80}, {0, 0}, 0x123456}), {0x80808080, 0, 0xFF123456}}};
  for (const auto& entry : cases) movie.Define(entry.first);
  // The same tag with the short header, which nothing else about it depends on.
  const build::Bytes body =
      build::Writer().U16(9).U8(5).U16(1).U16(1).Append(build::Deflate(build::Bytes{0xFF, 1, 2, 3})).Data();
  movie.Raw(build::Writer()
                .U16(static_cast<int>(TagCode::BitmapZlib) << kTagCodeShift | body.size())
                .Append(body)
                .Data());
  player.Play(movie);
  ASSERT_TRUE(Find(9) && Find(9)->DecodeBitmap());
  EXPECT_EQ(Find(9)->DecodeBitmap()->SampleNearestClamped(0, 0), 0xFF010203u);
  build::Id id = 0;
  for (const auto& entry : cases) {
    const BitmapBuffer* bitmap = Find(++id)->DecodeBitmap();
    ASSERT_TRUE(bitmap) << id;
    for (int y = 0; y < 3; ++y)
      EXPECT_EQ(bitmap->SampleNearestClamped(0, y), entry.second[y]) << id << " " << y;
  }
  Find(1)->DecodeBitmap()->Lock();
  player.rootMovie->FreeIdleBitmaps();
  EXPECT_TRUE(Payload<BitmapCharacter>(1).pixels.HasPixels());
  EXPECT_FALSE(Payload<BitmapCharacter>(2).pixels.HasPixels());
  EXPECT_TRUE(Find(2)->DecodeBitmap());
}

TEST_F(DefinitionTags, BrokenBitmapsStayEmptyOrAreFilledWithZeros) {
  const build::Bytes onePixel = build::Deflate(build::Bytes{1, 2, 3, 4});
  const auto zlibBitmap = [&](int id, int format, int side) {
    return build::Writer().U16(id).U8(format).U16(side).U16(side);
  };
  movie.Raw(TagCode::BitmapZlibAlpha, Body(zlibBitmap(1, 5, 2).Append(onePixel)));
  movie.Raw(TagCode::BitmapZlib, Body(zlibBitmap(2, 6, 2).Append(onePixel)));
  movie.Raw(TagCode::BitmapZlib, Body(zlibBitmap(3, 5, 0xFFFF).Append(onePixel)));
  movie.Raw(TagCode::BitmapZlib, Body(zlibBitmap(4, 3, 2).U8(255).Append(onePixel)));
  movie.Raw(TagCode::BitmapImageAlpha, Body(build::Writer().U16(5).U32(0xFFFFFFFF).U16(0xD8FF)));
  movie.Raw(TagCode::BitmapJpeg, {6, 0, 0xFF, 0xD8});
  player.Play(movie);
  const BitmapBuffer* bitmap = Find(1)->DecodeBitmap();
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->SampleNearestClamped(0, 0), 0x01020304u);
  EXPECT_EQ(bitmap->SampleNearestClamped(1, 1), 0u);
  for (build::Id id = 2; id <= 6; ++id) EXPECT_FALSE(Find(id)->DecodeBitmap()) << id;
}

TEST_F(DefinitionTags, RunLimitsAreCapped) {
  player.Play(movie.Limits(40, 90));
  EXPECT_EQ(player.limits.maxRecursion, 40);
  EXPECT_EQ(player.limits.timeoutMs, 60000);
}

TEST_F(DefinitionTags, TagsTooShortForTheirFieldsDefineNothing) {
  for (const TagCode tag : {TagCode::Shape83, TagCode::Morph, TagCode::Button34, TagCode::Sprite,
                            TagCode::Sound, TagCode::Video, TagCode::Font48, TagCode::TextField}) {
    movie.Raw(tag, {1, 0});
  }
  movie.Define(2, square);
  // A character, a matrix that runs past the end, and clip actions.
  movie.Raw(TagCode::Place26, {0x86, 5, 0, 2, 0, 0xFF});
  movie.Raw(TagCode::ExportNames, {9, 0, 2, 0, 'x'})
      .Raw(TagCode::Label, {'x'})
      .Raw(static_cast<TagCode>(1000), {1, 2, 3});
  movie.Script("trace('reached');");
  player.Play(movie);
  EXPECT_FALSE(Find(1));
  EXPECT_FALSE(Find(2)->exportName);
  EXPECT_FALSE(player.rootMovie->displayObject->ChildAtDepth(5));
  EXPECT_EQ(player.rootMovie->FindFrameLabel("x?"), -1);
  EXPECT_EQ(player.TakeTrace(), "reached\n");
}

}  // namespace
}  // namespace lirra
