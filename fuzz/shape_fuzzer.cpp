// Draws arbitrary bytes as the definition of a shape, a morph, a static text or the font of one. The first bytes
// choose the tag and how the character is placed. It needs no corpus: the search starts from sound definitions.

#include <algorithm>
#include <cstdint>
#include <span>

#include "support/test_player.h"

// Missing where the fuzzer only replays cases.
extern "C" __attribute__((weak)) size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace lirra::build {
namespace {

constexpr TagCode kTags[] = {TagCode::Shape,      TagCode::Shape22,         TagCode::Shape32, TagCode::Shape67, TagCode::Shape80,
                             TagCode::Shape83,    TagCode::Morph,           TagCode::Morph68, TagCode::Morph81, TagCode::Morph84,
                             TagCode::StaticText, TagCode::StaticTextAlpha, TagCode::Font,    TagCode::Font48,  TagCode::Font75};
constexpr Id kBitmap = 1, kFont = 2, kSubject = 3, kHolder = 4;

enum Choice { kTag, kVersion, kRole, kAngle, kScale, kRatio, kChoiceCount };

bool IsFont(TagCode tag) { return tag == TagCode::Font || tag == TagCode::Font48 || tag == TagCode::Font75; }

Font SampleFont(TagCode tag = TagCode::Font48) {
  Font font = Font::Blocks("Blocks", u"abc");
  font.tag = tag;
  return font;
}

StaticText SampleText(TagCode tag = TagCode::StaticTextAlpha) {
  return StaticText({}, tag).Add(kFont, SampleFont(), u"abc", {.y = 12}).Add(kFont, SampleFont(), u"ca", {.y = 24});
}

Shape SampleShape(TagCode tag, double size) {
  const Gradient ramp{.type = Gradient::Type::Focal, .matrix = GradientBox({0, 0, size, size}), .stops = {{0, 0xFF0000}, {255, 0x0000FF}}};
  return Shape(tag).With(ramp).WithStroke({.width = 2, .fill = ramp, .join = Stroke::Join::Miter}).AddRectangle({0, 0, size, size})
      .With(BitmapFill{.bitmap = kBitmap, .matrix = Scaled(3, 3)}).AddCircle(10, 10, size / 2);
}

Bytes SoundInput(unsigned seed) {
  const unsigned index = seed % std::size(kTags);
  const TagCode tag = kTags[index];
  Writer out;
  out.U8(index).U8(seed >> 8).U8(seed >> 16).U8(0).U8(16).U8(128);
  if (IsFont(tag)) {
    SampleFont(tag).Write(out);
  } else if (tag == TagCode::StaticText || tag == TagCode::StaticTextAlpha) {
    SampleText(tag).Write(out);
  } else if (tag == TagCode::Morph || tag == TagCode::Morph68 || tag == TagCode::Morph81 || tag == TagCode::Morph84) {
    Morph(SampleShape(TagCode::Shape83, 10), SampleShape(TagCode::Shape83, 20), tag).Write(out);
  } else {
    SampleShape(tag, 20).NewStyles().With(0x00FF00).AddCircle(5, 5, 5).Write(out);
  }
  return out.Data();
}

Movie MovieOf(std::span<const uint8_t> input) {
  const TagCode tag = kTags[input[kTag] % std::size(kTags)];
  Movie movie({.version = 6 + input[kVersion] % 3, .width = 32, .height = 32});
  movie.Define(kBitmap, Bitmap::FromColors(2, 1, {0xFF0000, Color(0x0000FF, 100)}));
  movie.Raw(tag, Writer().U16(IsFont(tag) ? kFont : kSubject).Append(input.subspan(kChoiceCount)).Data());
  // Of these two, the one whose id is taken is passed over.
  movie.Define(kFont, SampleFont());
  movie.Define(kSubject, SampleText());

  const bool clips = input[kRole] & 1, masks = input[kRole] & 2, stretches = input[kRole] & 4;
  const auto clipDepthIf = [](bool wanted) { return wanted ? std::optional<uint16_t>(2) : std::nullopt; };
  movie.Define(kHolder, Sprite().Place(1, kSubject, {.matrix = Rotated(input[kAngle]), .ratio = input[kRatio] * 257, .clipDepth = clipDepthIf(clips)}));
  if (stretches) movie.ScaleGrid(kHolder, {2, 2, 8, 8});
  movie.Place(1, kHolder, {.matrix = Scaled(input[kScale] / 16.0, 1), .clipDepth = clipDepthIf(masks)}).Place(2, kSubject);
  return movie;
}

}  // namespace
}  // namespace lirra::build

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  if (size <= lirra::build::kChoiceCount || seed % 101 == 0) {
    const lirra::build::Bytes input = lirra::build::SoundInput(seed);
    size = std::min(input.size(), maxSize);
    std::copy_n(input.begin(), size, data);
  }
  return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < lirra::build::kChoiceCount) return 0;
  static const lirra::TestHome home;
  lirra::TestPlayer player;
  if (player.Load(lirra::build::MovieOf({data, size}).Build())) player.Capture();
  return 0;
}
