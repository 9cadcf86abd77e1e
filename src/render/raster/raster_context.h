// Turns edges and fills into the pixels of one target. A pass is Attach, BeginPass, any number of AddEdges
// and Paint; what is added later lies on top. Geometry is in sub-pixels, of which a pixel has `factor` each
// way. Edges are copied when they are added; their fills must stay until the pass is painted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "foundation/geometry/matrix.h"
#include "foundation/geometry/rect.h"
#include "render/raster/fill_list.h"
#include "render/raster/gradient_ramp.h"
#include "render/raster/raster_edge.h"
#include "render/raster/target/raster_target.h"

namespace lirra {

class BlendStack;
class DibBitmap;
class EdgeTable;
class GradientRampCache;

class RasterContext {
 public:
  RasterContext();
  ~RasterContext();

  // What the context needs of the player. Without it, content is of version 8 and ramps are not shared.
  void SetPlayerServices(std::function<int()> contentVersion, GradientRampCache* ramps);
  int ContentVersion() const;
  std::shared_ptr<const GradientRamp> AcquireRamp(const GradientStops& stops,
                                                  GradientInterpolation interpolation) const;

  // 1, 2 or 4. A new factor takes effect with the next Attach.
  int Factor() const { return 1 << factorShift_; }
  void SetFactor(int factor) { factorShift_ = factor >= 4 ? 2 : factor >= 2 ? 1 : 0; }

  // The clip is in pixels. A factor of 0 keeps the current one.
  void Attach(DibBitmap& target, const Rect* clip = nullptr, int factor = 0);
  // To be called before an attached bitmap is destroyed.
  void Detach();
  bool HasTarget() const { return target_ != nullptr; }
  DibBitmap* Target() const { return target_; }
  const Rect& PixelClip() const { return pixelClip_; }
  const Rect& SubPixelClip() const { return subPixelClip_; }

  // A fill that lasts until the next Attach, for what belongs to a pass rather than to an object.
  RasterFill& NewPassFill() { return AddFill(passFills_, this); }

  void BeginPass();
  // Adds an object. Its fills show only inside `clip`, a fill of kind Clip, and inside that fill's own clip.
  // The stack's innermost layer becomes a new group, and gains an entry for these fills if it blends.
  void AddEdges(std::span<const RasterEdge> edges, const FillList& fills, const RasterFill* clip = nullptr,
                BlendStack* stack = nullptr);
  void AddEdges(std::span<const RasterEdge> edges, RasterFill& fill, const RasterFill* clip = nullptr,
                BlendStack* stack = nullptr);
  // Adds edges whose fills get their place from another call. Returns how many reach the clip's rows.
  size_t InsertEdges(std::span<const RasterEdge> edges);
  // Starts a new group for the stack's innermost layer without adding anything.
  void StampLayer(BlendStack* stack);

  void Paint();
  // Paints what is pending and begins another pass over it, so that other drawing can go in between.
  void Flush();

  // From sub-pixels to pixels.
  [[nodiscard]] Matrix ScaleMatrix(const Matrix& matrix) const;
  [[nodiscard]] Rect ScaleRectDown(const Rect& rect) const;
  [[nodiscard]] Point ScalePointDown(Point point) const {
    return {point.x >> factorShift_, point.y >> factorShift_};
  }
  // From pixels to sub-pixels.
  [[nodiscard]] Rect ScaleRectUp(Rect rect) const;
  [[nodiscard]] Point ScalePoint(Point point) const { return {point.x * Factor(), point.y * Factor()}; }

  // These two are read when a fill is prepared.
  bool smoothBitmaps = false;
  bool bestQuality = false;
  DitherMode ditherMode = DitherMode::Ordered;
  SolidColorMode solidColorMode = SolidColorMode::Pattern;
  bool targetValid = false;  // The target holds a picture that translucent fills are to show.
  bool alphaTarget = false;  // It keeps alpha, without which Alpha and Erase layers paint nothing.
  // How many threads may paint a pass, this one included: 0 leaves it to the processors and the amount of
  // work, 1 keeps it on this thread. Neither this nor the next ever changes a pixel.
  int paintThreads = 0;
  // Pixel rows to a band of a pass that several threads paint; 0 leaves it to the amount of work.
  int paintBandRows = 0;

 private:
  template <typename Fills>
  void AddObject(std::span<const RasterEdge> edges, const Fills& fills, const RasterFill* clip,
                 BlendStack* stack);

  std::function<int()> contentVersion_;
  GradientRampCache* ramps_ = nullptr;
  std::unique_ptr<EdgeTable> edges_;
  FillList passFills_;
  DibBitmap* target_ = nullptr;
  Rect pixelClip_;
  Rect subPixelClip_;
  int factorShift_ = 0;
  int attachedShift_ = 0;
  int attachedVersion_ = 0;
  uint32_t sequence_ = 0;
  bool edgesPending_ = false;
  // Some fill keeps what it last painted, such as the glyphs of a text that it has drawn so far.
  bool paintsOnOneThread_ = false;
};

}  // namespace lirra
