// lirra.display.BitmapData. Converting an argument can run a script that disposes of a bitmap, so each method
// reads all its arguments first and only then asks whether its bitmaps are still there.

#include <algorithm>
#include <array>
#include <optional>

#include "bitmap/bitmap_fill_ref.h"
#include "bitmap/bitmap_script.h"
#include "bitmap/data/bitmap_data.h"
#include "bitmap/data/perlin_noise.h"
#include "bitmap/filter_script.h"
#include "builtins/geometry/color_transform_class.h"
#include "builtins/geometry/geometry_objects.h"
#include "builtins/native_dispatch.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "render/blend_mode_names.h"
#include "render/raster/raster_context.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class BitmapMethod {
  Construct = 0,
  FirstMethod = 1,
  LoadBitmap = 40,
  Width = 100,
  Height = 102,
  Rectangle = 104,
  Transparent = 106,
};

// Several methods answer NoResult after they have done their work, too.
enum class BitmapResult {
  Done = 0,
  NoResult = -1,
  BadFirstArgument = -2,
  BadObject = -3,
  BadGeometry = -4,
  Refused = -5,
  NotApplied = -6
};

// Far outside any bitmap, and safe to calculate with.
int32_t BoundedCoordinate(int32_t value) { return std::clamp(value, -(1 << 24), 1 << 24); }

void ReturnBitmap(NativeCall& call, std::shared_ptr<BitmapData> bitmap, ScriptValue prototype) {
  if (!bitmap) return;
  ScriptObject* object = call.player.NewObject();
  object->SetPrototype(prototype);
  object->NewPeer<BitmapDataPeer>(std::move(bitmap));
  call.Return(object);
}

void ConstructBitmap(NativeCall& call) {
  if (!call.constructing) return;
  const int32_t width = call.Has(1) ? call.Int(0) : 0;
  const int32_t height = call.IntOr(1, 0);
  const bool transparent = call.BoolOr(2, true);
  const uint32_t color = call.IntOr(3, -1);
  if (auto bitmap = BitmapData::Create(*call.player.display, width, height, transparent, color)) {
    call.NewThisPeer<BitmapDataPeer>(std::move(bitmap));
  } else {
    call.thisValue = ScriptValue::Undefined();
  }
}

void LoadLibraryBitmap(NativeCall& call) {
  if (!call.Has(0)) return;
  const std::string name = call.Text(0);
  const ScriptValue prototype = call.player.GetMemberByName(*call.This(), "prototype").value;
  CharacterRecord* symbol = call.clip ? call.clip->FindExport(name) : nullptr;
  if (symbol) symbol = symbol->Resolve();
  if (symbol) ReturnBitmap(call, BitmapData::FromLibraryBitmap(*call.player.display, *symbol), prototype);
}

class BitmapCall {
 public:
  BitmapCall(NativeCall& call, BitmapData& bitmap) : call_(call), bitmap_(bitmap) {}

  void Run() {
    struct Method {
      int minArguments;
      void (BitmapCall::*run)();
    };
    static constexpr Method kMethods[] = {{2, &BitmapCall::GetPixel},
                                          {3, &BitmapCall::SetPixel},
                                          {2, &BitmapCall::FillRect},
                                          {3, &BitmapCall::CopyPixels},
                                          {4, &BitmapCall::ApplyFilter},
                                          {2, &BitmapCall::Scroll},
                                          {5, &BitmapCall::Threshold},
                                          {1, &BitmapCall::Draw},
                                          {5, &BitmapCall::PixelDissolve},
                                          {2, &BitmapCall::GetPixel32},
                                          {3, &BitmapCall::SetPixel32},
                                          {3, &BitmapCall::FloodFill},
                                          {2, &BitmapCall::GetColorBounds},
                                          {6, &BitmapCall::PerlinNoise},
                                          {2, &BitmapCall::TransformColors},
                                          {3, &BitmapCall::HitTest},
                                          {4, &BitmapCall::PaletteMap},
                                          {6, &BitmapCall::Merge},
                                          {1, &BitmapCall::Noise},
                                          {5, &BitmapCall::CopyChannel},
                                          {0, &BitmapCall::Clone},
                                          {0, &BitmapCall::Dispose},
                                          {2, &BitmapCall::GenerateFilterRect}};
    switch (call_.Method<BitmapMethod>()) {
      case BitmapMethod::Width: return call_.Return(bitmap_.Bounds().Width());
      case BitmapMethod::Height: return call_.Return(bitmap_.Bounds().Height());
      case BitmapMethod::Rectangle: return ReturnRect(bitmap_.Bounds());
      case BitmapMethod::Transparent: return call_.Return(bitmap_.IsTransparent());
      default: break;
    }
    const auto index = static_cast<size_t>(call_.methodIndex - static_cast<int>(BitmapMethod::FirstMethod));
    if (index < std::size(kMethods) && call_.Count() >= kMethods[index].minArguments)
      (this->*kMethods[index].run)();
  }

 private:
  using enum BitmapResult;

  void Answer(BitmapResult result) { call_.Return(static_cast<int>(result)); }
  // Answers, and is false, unless the condition holds.
  bool Require(bool condition, BitmapResult otherwise) {
    if (!condition) Answer(otherwise);
    return condition;
  }
  bool Ready() { return Require(bitmap_.IsValid(), NoResult); }
  bool Ready(const SourceArea& source) { return Ready() && Require(source.bitmap->IsValid(), BadObject); }

  void ReturnRect(const Rect& rect) {
    const Rect shown = rect.IsEmpty() ? Rect() : rect;
    call_.result =
        GeometryObjects::NewRectangle(call_, shown.xmin, shown.ymin, shown.Width(), shown.Height());
  }

  Point Position() {
    const int32_t x = call_.Int(0);
    return {x, call_.Int(1)};
  }

  std::optional<Point> PointArgument(int i) {
    Point point;
    if (!call_.player.ValueToPoint(call_.Arg(i), point)) return std::nullopt;
    return Point{BoundedCoordinate(point.x), BoundedCoordinate(point.y)};
  }

  std::optional<Rect> RectArgument(int i) {
    Rect r;
    if (!call_.player.ValueToRect(call_.Arg(i), r)) return std::nullopt;
    return Rect{BoundedCoordinate(r.xmin), BoundedCoordinate(r.xmax), BoundedCoordinate(r.ymin),
                BoundedCoordinate(r.ymax)};
  }

  std::shared_ptr<BitmapData> BitmapArgument(int i) {
    return Native::ValueToBitmapSurface(call_, call_.Arg(i));
  }

  // The bitmap, rectangle and point that many methods begin with. Answers when they are no good.
  std::optional<SourceArea> ReadSourceArgs() {
    std::shared_ptr<BitmapData> bitmap = BitmapArgument(0);
    if (!Require(bitmap != nullptr, BadFirstArgument) || !Require(bitmap->IsValid(), BadObject))
      return std::nullopt;
    const std::optional<Rect> rect = RectArgument(1);
    if (!Require(rect.has_value(), BadGeometry)) return std::nullopt;
    return SourceArea{std::move(bitmap), *rect, PointArgument(2).value_or(Point())};
  }

  void GetPixel() {
    const Point at = Position();
    if (Ready()) call_.Return(bitmap_.GetPixel(at) & ~kOpaqueAlpha);
  }

  void GetPixel32() {
    const Point at = Position();
    if (Ready()) call_.Return(static_cast<int32_t>(bitmap_.GetPixel(at)));
  }

  void StorePixel(void (BitmapData::*store)(Point, uint32_t)) {
    const Point at = Position();
    const uint32_t color = call_.Int(2);
    if (!Ready()) return;
    (bitmap_.*store)(at, color);
    Answer(Done);
  }
  void SetPixel() { StorePixel(&BitmapData::SetPixel); }
  void SetPixel32() { StorePixel(&BitmapData::SetPixel32); }

  void FillRect() {
    const std::optional<Rect> rect = RectArgument(0);
    if (!rect) return;
    const uint32_t color = call_.Int(1);
    if (!Ready()) return;
    bitmap_.FillRect(*rect, color);
    Answer(Done);
  }

  void CopyPixels() {
    const auto source = ReadSourceArgs();
    if (!source) return;
    const std::shared_ptr<BitmapData> alpha = call_.Has(4) ? BitmapArgument(3) : nullptr;
    CopyOptions options{.alphaPoint = PointArgument(4).value_or(Point())};
    options.plain = !call_.BoolOr(5, false);
    if (!Ready(*source)) return;
    if (alpha && alpha->IsValid() && alpha->IsTransparent()) options.alpha = alpha->MapPixels();
    bitmap_.CopyPixels(*source, options);
    Answer(Done);
  }

  void ApplyFilter() {
    const auto source = ReadSourceArgs();
    const auto* filter = call_.PeerOf<FilterPeer>(3);
    if (!source || !Require(filter, Refused) || !Ready(*source)) return;
    Answer(bitmap_.ApplyFilter(*source, filter->filter) ? Done : NotApplied);
  }

  void Scroll() {
    const Point by = Position();
    if (!Ready()) return;
    bitmap_.Scroll({BoundedCoordinate(by.x), BoundedCoordinate(by.y)});
    Answer(Done);
  }

  void Threshold() {
    constexpr std::array<std::string_view, 6> kOperations = {"<", ">", "==", "!=", "<=", ">="};
    const auto source = ReadSourceArgs();
    if (!source) return;
    ThresholdTest test;
    if (const auto found = std::ranges::find(kOperations, call_.Text(3)); found != kOperations.end()) {
      test.operation = static_cast<ThresholdTest::Operation>(found - kOperations.begin());
    }
    test.threshold = call_.Int(4);
    test.color = call_.IntOr(5, 0);
    test.mask = call_.IntOr(6, -1);
    test.copySource = call_.BoolOr(7, false);
    if (Ready(*source)) call_.Return(bitmap_.Threshold(*source, test));
  }

  void Draw() {
    RenderState state;
    if (call_.Has(1) && !Require(call_.player.ValueToMatrix(call_.Arg(1), state.matrix), BadGeometry)) return;
    if (const auto* colors = call_.PeerOf<ColorTransformPeer>(2))
      state.colorTransform = colors->ToColorTransform();
    const BlendMode mode = ValueToBlendMode(call_.Arg(3)).value_or(BlendMode::Normal);
    if (mode != BlendMode::Normal) state.blendStack.Push(mode);
    const Rect clip = RectArgument(4).value_or(bitmap_.Bounds());
    const bool smoothing = call_.BoolOr(5, false);
    if (!Ready()) return;
    const double subPixelsPerTwip = call_.player.display->raster->Factor() * kPixelsPerTwip;
    state.matrix = Matrix::Concat(state.matrix, Matrix::ScaleFloat(subPixelsPerTwip, subPixelsPerTwip));

    if (const std::shared_ptr<BitmapData> source = BitmapArgument(0)) {
      if (!Require(source->IsValid(), BadObject)) return;
      bitmap_.DrawBitmap(*source, state, clip, smoothing);
      return Answer(Done);
    }
    DisplayObject* object = Native::ValueToDisplayObject(call_, call_.Arg(0));
    if (Require(object, BadFirstArgument) && Ready())
      Answer(bitmap_.DrawObject(*object, state, clip) ? Done : Refused);
  }

  void PixelDissolve() {
    const auto source = ReadSourceArgs();
    if (!source) return;
    const uint32_t seed = call_.Int(3);
    const uint32_t count = call_.Int(4);
    const uint32_t color = call_.IntOr(5, 0);
    if (Ready(*source))
      call_.Return(static_cast<int32_t>(bitmap_.PixelDissolve(*source, seed, count, color)));
  }

  void FloodFill() {
    const Point seed = Position();
    const uint32_t color = call_.Int(2);
    if (Ready()) call_.Return(bitmap_.FloodFill(seed, color) ? 1 : 0);
  }

  void GetColorBounds() {
    const uint32_t mask = call_.Int(0);
    const uint32_t color = call_.Int(1);
    const bool findColor = call_.BoolOr(2, true);
    if (Ready()) ReturnRect(bitmap_.GetColorBoundsRect(mask, color, findColor));
  }

  // True when the object has both.
  bool ReadOffset(ScriptObject& object, PerlinSettings::Offset& offset) {
    const MemberLookup x = call_.player.GetMemberByName(object, "x");
    const MemberLookup y = call_.player.GetMemberByName(object, "y");
    if (x) offset.x = x.value.ToNumber(call_.player);
    if (y) offset.y = y.value.ToNumber(call_.player);
    return x && y;
  }

  // One point for all octaves, or an array with one for each.
  void ReadOctaveOffsets(ScriptObject& given, std::vector<PerlinSettings::Offset>& octaves) {
    if (PerlinSettings::Offset shared; ReadOffset(given, shared))
      return (void)std::ranges::fill(octaves, shared);
    for (int32_t i = 0; i < std::ssize(octaves); ++i) {
      if (ScriptObject* point = given.ArrayGetAt(i).ObjectOrNull()) ReadOffset(*point, octaves[i]);
    }
  }

  void PerlinNoise() {
    PerlinSettings settings;
    settings.baseX = call_.Number(0);
    settings.baseY = call_.Number(1);
    settings.octaves.resize(std::clamp(call_.Int(2), 0, PerlinSettings::kMaxOctaves));
    settings.seed = call_.Int(3);
    settings.stitch = call_.Bool(4);
    settings.fractal = call_.Bool(5);
    settings.channels = call_.IntOr(6, settings.channels);
    settings.gray = call_.BoolOr(7, false);
    if (ScriptObject* offsets = call_.Arg(8).ObjectOrNull()) ReadOctaveOffsets(*offsets, settings.octaves);
    if (!Ready()) return;
    bitmap_.PerlinNoise(settings);
    Answer(Done);
  }

  void TransformColors() {
    const std::optional<Rect> rect = RectArgument(0);
    const auto* colors = call_.PeerOf<ColorTransformPeer>(1);
    if (Require(rect.has_value(), BadFirstArgument) && Require(colors, BadObject) && Ready()) {
      bitmap_.ColorTransform(*rect, colors->ToColorTransform());
    }
  }

  uint32_t ByteArgument(int i, int32_t fallback) { return std::clamp(call_.IntOr(i, fallback), 0, 255); }

  void HitTest() {
    const std::optional<Point> corner = PointArgument(0);
    if (!Require(corner.has_value(), BadFirstArgument)) return;
    const HitPlacement placement{*corner, ByteArgument(1, 0)};
    if (const std::optional<Rect> rect = RectArgument(2)) {
      if (Ready()) call_.Return(bitmap_.HitTestRect(placement, *rect));
    } else if (const std::optional<Point> point = PointArgument(2)) {
      if (Ready()) call_.Return(bitmap_.HitTestPoint(placement, *point));
    } else {
      HitTestBitmap(placement);
    }
  }

  void HitTestBitmap(const HitPlacement& placement) {
    const std::shared_ptr<BitmapData> other = BitmapArgument(2);
    if (!Require(other && other->IsValid(), BadObject)) return;
    const std::optional<Point> corner = call_.Has(3) ? PointArgument(3) : Point();
    if (!Require(corner.has_value(), BadGeometry)) return;
    const HitPlacement otherPlacement{*corner, ByteArgument(4, 1)};
    if (Ready() && Require(other->IsValid(), BadObject))
      call_.Return(bitmap_.HitTestBitmap(placement, *other, otherPlacement));
  }

  void PaletteMap() {
    const auto source = ReadSourceArgs();
    if (!source) return;
    BitmapData::PaletteTables tables;
    for (int channel = 0; channel < std::ssize(tables); ++channel) {
      const ScriptObject* array = call_.Arg(3 + channel).ObjectOrNull();
      if (!array) continue;
      auto& table = tables[channel].emplace();
      for (int i = 0; i < std::ssize(table); ++i) table[i] = array->ArrayGetAt(i).ToInt32(call_.player);
    }
    if (Ready(*source)) bitmap_.PaletteMap(*source, tables);
  }

  void Merge() {
    const auto source = ReadSourceArgs();
    if (!source) return;
    BitmapData::MergeMultipliers multipliers;
    for (int i = 0; i < std::ssize(multipliers); ++i)
      multipliers[i] = std::clamp(call_.IntOr(3 + i, 256), 0, 256);
    if (Ready(*source)) bitmap_.Merge(*source, multipliers);
  }

  void Noise() {
    NoiseSettings settings;
    settings.seed = call_.Int(0);
    settings.low = ByteArgument(1, 0);
    settings.high = std::max(ByteArgument(2, 255), settings.low);
    settings.channels = call_.IntOr(3, settings.channels);
    settings.gray = call_.BoolOr(4, false);
    if (!Ready()) return;
    bitmap_.Noise(settings);
    Answer(Done);
  }

  void CopyChannel() {
    const auto source = ReadSourceArgs();
    if (!source) return;
    const int32_t from = call_.Int(3);
    const int32_t to = call_.Int(4);
    if (Ready(*source)) bitmap_.CopyChannel(*source, from, to);
  }

  void Clone() {
    ReturnBitmap(call_, bitmap_.Clone(), MakeValue(call_.player, call_.This()->GetPrototype()));
  }

  void Dispose() { bitmap_.Dispose(); }

  void GenerateFilterRect() {
    const std::optional<Rect> rect = RectArgument(0);
    const auto* filter = call_.PeerOf<FilterPeer>(1);
    if (!rect || !Require(filter, BadFirstArgument) || !Ready()) return;
    ReturnRect(
        filter->filter.OutputRect(Rect::Intersect(*rect, bitmap_.Bounds()), {bitmap_.Bounds(), 1, {}}));
  }

  NativeCall& call_;
  BitmapData& bitmap_;
};

}  // namespace

DisplayObject* Native::ValueToDisplayObject(const NativeCall& call, ScriptValue value) {
  if (value.IsClipRef()) return value.ToDisplayObject();
  const Timeline* target =
      value.IsString() ? call.player.FindTargetChecked(call.clip, call.player.ValueToText(value)) : nullptr;
  return target ? target->displayObject.Get() : nullptr;
}

std::shared_ptr<BitmapData> Native::ValueToBitmapSurface(const NativeCall& call, ScriptValue value) {
  if (const ScriptObject* object = value.ObjectOrNull()) {
    const auto* peer = object->PeerAs<BitmapDataPeer>();
    return peer ? peer->bitmap : nullptr;
  }
  const DisplayObject* shown = ValueToDisplayObject(call, value);
  if (!shown || !shown->Is(CharacterType::AttachedBitmap)) return nullptr;
  const BitmapFillRef* fill = shown->character->As<AttachedBitmapCharacter>()->fill.get();
  return fill ? fill->bitmap : nullptr;
}

void NativeBitmapData(NativeCall& call) {
  if (!call.This()) return;
  if (call.Method<BitmapMethod>() == BitmapMethod::Construct) return ConstructBitmap(call);
  if (call.Method<BitmapMethod>() == BitmapMethod::LoadBitmap) return LoadLibraryBitmap(call);
  call.Return(static_cast<int>(BitmapResult::NoResult));
  const std::shared_ptr<BitmapData> bitmap = Native::ValueToBitmapSurface(call, call.thisValue);
  if (bitmap && bitmap->IsValid()) BitmapCall(call, *bitmap).Run();
}

}  // namespace lirra
