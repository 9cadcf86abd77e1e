// Paints outlines, strokes, fills, clips and blend layers made from arbitrary bytes on every kind of target.
#include <cstdint>
#include <cstring>
#include <span>

#include "foundation/pixels/dib_bitmap.h"
#include "render/raster/blend_stack.h"
#include "render/raster/fill_records.h"
#include "render/raster/glyph_run_list.h"
#include "render/raster/raster_context.h"
#include "render/raster/stroker.h"

namespace lirra {
namespace {

// Gives zeros once the bytes are used up.
class Choices {
 public:
  explicit Choices(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool IsEmpty() const { return bytes_.empty(); }

  template <typename T>
  T Any() {
    T value{};
    const size_t size = std::min(sizeof value, bytes_.size());
    if (size > 0) std::memcpy(static_cast<void*>(&value), bytes_.data(), size);
    bytes_ = bytes_.subspan(size);
    return value;
  }
  int Below(int limit) { return Any<uint8_t>() % limit; }
  // Mostly in view, sometimes anywhere.
  int32_t Number() { return Below(8) == 7 ? Any<int32_t>() : Any<uint8_t>() - 32; }
  Point AnyPoint() { return {Number(), Number()}; }
  Matrix AnyMatrix() {
    const auto element = [this] { return Number() << 10; };
    return Matrix{{element()}, {element()}, {element()}, {element()}, element(), element()};
  }

 private:
  std::span<const uint8_t> bytes_;
};

void ChooseBitmap(Choices& choices, BitmapFillRecord& record) {
  const auto format = static_cast<BufferFormat>(choices.Below(7));
  const int width = choices.Below(9);
  if (record.source.Create(format, width, choices.Below(9), std::array<Pixel, 2>{0xFF336699, 0x80402010}) &&
      record.source.HasPixels()) {
    std::memset(record.source.Row(0), choices.Any<uint8_t>(), record.source.RowBytes());
  }
  record.clamp = choices.Below(2);
  record.allowSmoothing = choices.Below(2);
  record.inverse = choices.AnyMatrix();
  if (choices.Below(2)) record.colorTransform = choices.Any<ColorTransform>();
}

void ChooseGlyph(Choices& choices, GlyphRunList& list) {
  auto image = std::make_shared<GlyphCoverage>(GlyphCoverage{5, 4, choices.Below(2) == 1});
  image->pixels.assign(image->width * image->height * (image->subPixel ? 4 : 1), choices.Any<uint8_t>());
  const auto edge = [&] { return static_cast<int16_t>(choices.Number()); };
  list.Add({edge(), edge(), edge(), edge(), choices.Any<Pixel>(), 0, image}, {});
}

void ChooseFill(Choices& choices, RasterFill& fill) {
  fill.SetKind(static_cast<FillKind>(choices.Below(6)));
  fill.color = choices.Any<Pixel>();
  fill.translucent = choices.Below(2);
  if (fill.Kind() == FillKind::Bitmap) ChooseBitmap(choices, fill.Bitmap());
  if (fill.IsGlyphRun()) ChooseGlyph(choices, fill.GlyphRuns());
  if (fill.Kind() == FillKind::Gradient) {
    fill.Gradient() = {
        static_cast<GradientType>(0x10 + choices.Below(4)),
        static_cast<GradientSpread>(choices.Below(4)),
        static_cast<GradientInterpolation>(choices.Below(2)),
        choices.Any<int16_t>(),
        {choices.Any<uint8_t>(), choices.Any<std::array<uint8_t, 16>>(), {choices.Any<Rgba8>()}},
        {},
        choices.AnyMatrix()};
  }
}

EdgeList ChooseOutline(Choices& choices, const RasterContext& context, const FillList& fills) {
  EdgeList edges;
  Stroker stroker(edges, {context.ContentVersion(), context.Factor(), choices.Below(16) == 15});
  const bool strokes = choices.Below(2);
  if (strokes) {
    stroker.flags = LineStyleFlags::FromBits(choices.Any<uint16_t>());
    stroker.BeginPath(static_cast<int16_t>(choices.Number()), fills[0].get());
  } else {
    stroker.SetFills(fills[0].get(), choices.Below(2) ? fills.back().get() : nullptr,
                     static_cast<EdgeRule>(choices.Below(3)));
  }
  Point pen = choices.AnyPoint();
  for (int left = choices.Below(6); left >= 0; --left) {
    const Point to = choices.AnyPoint();
    const Curve curve =
        choices.Below(2) ? Curve::MakeLine(pen, to) : Curve::Make(pen, choices.AnyPoint(), to);
    strokes ? stroker.AddSegment(curve) : stroker.AddCurve(curve);
    pen = to;
  }
  stroker.EndPath();
  return edges;
}

void PaintChoices(Choices choices) {
  const auto target = DibBitmap::Create(37, 29, static_cast<PixelFormat>(choices.Below(kPixelFormatCount)));
  RasterContext context;
  context.SetPlayerServices([version = 6 + choices.Below(3)] { return version; }, nullptr);
  for (bool* option :
       {&context.smoothBitmaps, &context.bestQuality, &context.targetValid, &context.alphaTarget}) {
    *option = choices.Below(2);
  }
  context.ditherMode = static_cast<DitherMode>(choices.Below(3));
  const Rect clip = {choices.Below(40) - 5, 60 - choices.Below(60), choices.Below(40) - 5,
                     60 - choices.Below(60)};
  context.Attach(*target, &clip, 1 << choices.Below(3));

  std::vector<FillList> objects;
  const RasterFill* lastClip = nullptr;
  BlendStack stack;
  while (!choices.IsEmpty()) {
    FillList& fills = objects.emplace_back();
    for (int order = choices.Below(2); order >= 0; --order)
      ChooseFill(choices, AddFill(fills, &context, order));
    const int layering = choices.Below(4);
    if (layering == 0) stack.Clear();
    if (layering >= 2) stack.Push(static_cast<BlendMode>(choices.Below(16)));
    if (layering == 3) stack.SetTransform(choices.Any<ColorTransform>());
    const RasterFill* clipFill = choices.Below(2) ? lastClip : nullptr;
    context.AddEdges(ChooseOutline(choices, context, fills), fills, clipFill, &stack);
    if (fills[0]->Kind() == FillKind::Clip) lastClip = fills[0].get();
  }
  context.Paint();
}

}  // namespace
}  // namespace lirra

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lirra::PaintChoices(lirra::Choices({data, size}));
  return 0;
}
