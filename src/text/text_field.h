// The engine behind an editable text: its characters, formats, layout and selection.
#pragma once

#include <string_view>

#include "foundation/gc/collected_object.h"
#include "foundation/geometry/point.h"
#include "render/weak_display_object.h"

namespace lirra {

class DisplayObject;

struct InlineImage {
  WeakDisplayObject object;
};

class TextField : public CollectedObject {
 public:
  explicit TextField(DisplayObject& object);

  void Destroy();
  DisplayObject* GetDisplayObject() const;
  void SetText(std::string_view text, bool html);
  void SetScrollLine(int line);
  // Both count from 0.
  int ScrollLine() const;
  int MaxScrollLine();
  void DragAutoScroll();
  void BindVariable();
  void SyncVariable();
  bool UpdateScrollEvents();
  void PrepareAdvancedRun();
  void ReleaseDrawCaches();
  void ApplyLinkStyles(Point point);
  InlineImage* FindInlineImage(const DisplayObject& child);
  void OnImageLoaded(InlineImage& image, Point sizeInPixels);
};

}  // namespace lirra
