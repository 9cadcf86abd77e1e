// The drawing methods of movie clips. Each converts its arguments first and only then asks for the clip's
// drawing, since a conversion may run a script that removes the clip.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bitmap/bitmap_script.h"
#include "builtins/clips/clip_creation.h"
#include "builtins/drawing/gradient_arguments.h"
#include "builtins/native_dispatch.h"
#include "player/player.h"
#include "render/display_object.h"
#include "render/shapes/drawing_shape.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class DrawingMethod {
  CreateEmptyMovieClip,
  BeginFill,
  BeginGradientFill,
  MoveTo,
  LineTo,
  CurveTo,
  LineStyle,
  EndFill,
  Clear,
  LineGradientStyle,
  BeginMeshFill,
  BeginBitmapFill,
  GetScale9Grid,
  SetScale9Grid,
};

class DrawingCall {
 public:
  DrawingCall(NativeCall& call, DisplayObject& clip) : call_(call), clip_(clip) {}

  void Run() {
    const auto method = call_.Method<DrawingMethod>();
    if (method == DrawingMethod::CreateEmptyMovieClip) return ClipCreation::CreateEmptyMovieClip(call_);
    if (method == DrawingMethod::GetScale9Grid) return clip_.GetScale9Grid(call_);
    if (method == DrawingMethod::SetScale9Grid) return clip_.SetScale9Grid(call_);

    if (!clip_.Ext().drawingShape) clip_.SetDrawingShape(std::make_unique<DrawingShape>(clip_));
    switch (method) {
      case DrawingMethod::BeginFill: return BeginFill();
      case DrawingMethod::BeginGradientFill: return BeginGradientFill();
      case DrawingMethod::BeginBitmapFill: return BeginBitmapFill();
      case DrawingMethod::EndFill: return Draw(&DrawingShape::EndFill);
      case DrawingMethod::MoveTo: return call_.Has(1) ? Draw(&DrawingShape::MoveTo, PointAt(0)) : void();
      case DrawingMethod::LineTo: return call_.Has(1) ? Draw(&DrawingShape::LineTo, PointAt(0)) : void();
      case DrawingMethod::CurveTo: return CurveTo();
      case DrawingMethod::LineStyle: return SetLineStyle();
      case DrawingMethod::LineGradientStyle: return SetLineGradient();
      case DrawingMethod::Clear: return Draw(&DrawingShape::Clear);
      default: return;
    }
  }

 private:
  template <typename Operation, typename... Arguments>
  void Draw(Operation operation, Arguments&&... arguments) {
    if (DrawingShape* shape = clip_.Ext().drawingShape.get())
      (shape->*operation)(std::forward<Arguments>(arguments)...);
  }

  int32_t TwipsAt(int index) const { return WrapToInt32(call_.Number(index) * kTwipsPerPixel); }
  Point PointAt(int index) const { return {TwipsAt(index), TwipsAt(index + 1)}; }

  // An alpha follows its color. It keeps its fraction from version 8 on.
  Rgba8 ColorAt(int index) const {
    const int32_t rgb = call_.IntOr(index, 0);
    const double alpha = call_.Version() >= 8 ? call_.NumberOr(index + 1, 100) : call_.IntOr(index + 1, 100);
    return DrawingShape::ColorOf(rgb, static_cast<float>(alpha));
  }
  std::string OptionAt(int index) const { return call_.Has(index) ? call_.Text(index) : ""; }

  void BeginFill() {
    if (!call_.Given(0)) return Draw(&DrawingShape::EndFill);
    Draw(&DrawingShape::BeginFill, ColorAt(0));
  }

  void BeginGradientFill() {
    if (!call_.Given(0)) return Draw(&DrawingShape::EndFill);
    if (const auto gradient = ReadGradientArguments(call_)) Draw(&DrawingShape::BeginGradientFill, *gradient);
  }

  void BeginBitmapFill() {
    std::shared_ptr<BitmapData> bitmap = Native::ValueToBitmapSurface(call_, call_.Arg(0));
    if (!bitmap) return;
    const Matrix identity = Matrix::Identity(call_.player.MatrixVersion());
    Matrix matrix = identity;
    if (!call_.Has(1) || !call_.player.ValueToMatrix(call_.Arg(1), matrix)) matrix = identity;
    constexpr double k = kTwipsPerPixel;
    matrix.Set(matrix.GetA() * k, matrix.GetB() * k, matrix.GetC() * k, matrix.GetD() * k, matrix.tx,
               matrix.ty);
    const bool repeats = call_.BoolOr(2, true);
    Draw(&DrawingShape::BeginBitmapFill, std::move(bitmap), matrix, !repeats, call_.BoolOr(3, false));
  }

  void CurveTo() {
    if (!call_.Has(3)) return;
    const Point control = PointAt(0);
    Draw(&DrawingShape::CurveTo, control, PointAt(2));
  }

  void SetLineStyle() {
    if (!call_.Given(0)) return Draw(&DrawingShape::EndLine);
    const int thickness = WrapToInt32(call_.Number(0));
    const Rgba8 color = ColorAt(1);
    LineStyleFlags flags;
    int miterLimit = 0;
    if (call_.Version() >= 8) {
      flags = ReadLineOptions();
      miterLimit = WrapToInt32(call_.NumberOr(7, 3) * 256);
    }
    Draw(&DrawingShape::SetLineStyle, thickness, color, flags, miterLimit);
  }

  LineStyleFlags ReadLineOptions() const {
    LineStyleFlags flags{.pixelHinting = call_.BoolOr(3, false)};
    const std::string noScale = OptionAt(4);
    flags.noVerticalScale = noScale == "vertical" || noScale == "none";
    flags.noHorizontalScale = noScale == "horizontal" || noScale == "none";
    const std::string caps = OptionAt(5);
    flags.startCap = flags.endCap = caps == "none"     ? LineCap::None
                                    : caps == "square" ? LineCap::Square
                                                       : LineCap::Round;
    const std::string joints = OptionAt(6);
    flags.join = joints == "bevel" ? LineJoin::Bevel : joints == "miter" ? LineJoin::Miter : LineJoin::Round;
    return flags;
  }

  void SetLineGradient() {
    if (!call_.Given(0)) return;
    if (const auto gradient = ReadGradientArguments(call_)) Draw(&DrawingShape::SetLineGradient, *gradient);
  }

  NativeCall& call_;
  DisplayObject& clip_;
};

}  // namespace

void NativeMovieClipDrawing(NativeCall& call) {
  DisplayObject* clip = call.thisValue.ToDisplayObject();
  if (clip && !clip->IsRemoved()) DrawingCall(call, *clip).Run();
}

}  // namespace lirra
