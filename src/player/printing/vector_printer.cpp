#include "player/printing/vector_printer.h"

#include <list>
#include <optional>

#include "bitmap/cached_surface.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/printing/print_doc.h"
#include "player/printing/print_path_builder.h"
#include "render/render_nodes.h"
#include "render/scale9.h"
#include "render/static_text/static_device_text.h"
#include "text/bitmap_dc_scope.h"
#include "text/text_field.h"

namespace lirra {
namespace {

void AddMaskOutlines(DisplayObject& part, RenderState state, PrintPath& clip) {
  state.ConcatTransforms(part);
  if (const RenderNodes* nodes = part.BuildRenderObjects(state, nullptr, Strokes::Omit))
    PrintPathBuilder::AddToClip(*nodes, clip);
  for (DisplayObject* child = part.FirstChild(); child; child = child->NextSibling())
    AddMaskOutlines(*child, state, clip);
}

PrintPath OutlineOfMask(DisplayObject& mask, const RenderState& parent) {
  PrintPath clip;
  AddMaskOutlines(mask, parent, clip);
  return clip;
}

}  // namespace

VectorPrinter::VectorPrinter(const Display& display, PrintDoc& document, const Rect& page)
    : printedClip_(display.printedClip), document_(document), page_(page), fills_(display, document, page) {}

void VectorPrinter::PrintObject(DisplayObject& object, const RenderState& parent, const Scale9* parentGrid) {
  const bool isPrinted = object.IsSelfOrAncestorOf(printedClip_);
  if (!object.flags.visible || object.flags.isMask ||
      !(isPrinted || printedClip_->IsSelfOrAncestorOf(&object)))
    return;
  DisplayObject* mask = object.Ext().maskLink;
  const CachedSurface* cache = object.HadBitmapCache() ? object.Ext().cachedSurface.get() : nullptr;
  std::optional<PrintDoc::ClipScope> clip;
  if (mask || cache) clip.emplace(document_);
  if (mask) document_.ClipToPath(OutlineOfMask(*mask, mask->ParentToDeviceState()));

  RenderState state{parent.matrix, parent.colorTransform, {}};
  state.ConcatTransforms(object);
  const std::optional<Scale9> mapping = object.Scale9State(parent.matrix, parentGrid);
  const Scale9* grid = mapping ? &*mapping : nullptr;
  if (cache && isPrinted) EnterCache(*cache, state);
  if (isPrinted && Rect::Intersects(object.lastBounds, page_)) PrintShape(object, state, grid);
  PrintChildren(object, state, grid);
}

// It has no bitmap while printing, but still scrolls and has its background.
void VectorPrinter::EnterCache(const CachedSurface& cache, RenderState& state) {
  if (cache.applied.scrolls) document_.IntersectClip(cache.areaInParent);
  if (cache.applied.opaqueBackground)
    document_.FillRect(cache.areaInParent, Rgba8::FromPixel(cache.applied.backgroundColor));
  state.matrix = cache.ContentMatrix(state.matrix);
}

void VectorPrinter::PrintChildren(DisplayObject& parent, const RenderState& state, const Scale9* grid) {
  struct ClipGroup {
    ClipGroup(PrintDoc& document, int last) : scope(document), lastDepth(last) {}
    PrintDoc::ClipScope scope;
    int lastDepth;
  };
  std::list<ClipGroup> groups;
  for (DisplayObject* child = parent.FirstChild(); child; child = child->NextSibling()) {
    while (!groups.empty() && child->depth > groups.back().lastDepth) groups.pop_back();
    if (child->Ext().clipDepth == 0) {
      PrintObject(*child, state, groups.empty() ? grid : nullptr);
      continue;
    }
    // As on the screen, an empty shape clips nothing.
    const PrintPath outline = OutlineOfMask(*child, state);
    if (outline.verbs.empty() && !child->FirstChild()) continue;
    groups.emplace_back(document_, child->Ext().clipDepth);
    document_.ClipToPath(outline);
  }
}

void VectorPrinter::PrintShape(DisplayObject& object, const RenderState& state, const Scale9* grid) {
  if (object.EditText()) return PrintTextField(object, state);
  if (object.Is(CharacterType::Text) && object.GetDisplay().staticTextUsesDeviceFonts) {
    const PrintDoc::ClipScope clip(document_);
    if (StaticDeviceText::Print(object, BitmapDcScope(document_, page_), state)) return;
  }
  PrintNodes(object.BuildRenderObjects(state, grid, Strokes::Keep));
}

void VectorPrinter::PrintTextField(DisplayObject& object, const RenderState& state) {
  TextField& field = *object.EditText();
  const PrintDoc::ClipScope clip(document_);
  if (!field.UsesEmbeddedFonts()) {
    BitmapDcScope target(document_, page_);
    field.SetRenderState(state);
    return field.DrawText(&target, nullptr);
  }
  const RenderNodes* text = object.BuildRenderObjects(state, nullptr, Strokes::Keep);
  PrintNodes(field.BoxNodes());
  if (const RenderNodes* textArea = field.ClipNodes(); textArea && textArea->clipFill) {
    PrintPath outline;
    PrintPathBuilder::AddToClip(*textArea, outline);
    document_.ClipToPath(outline);
  }
  PrintNodes(text);
}

void VectorPrinter::PrintNodes(const RenderNodes* nodes) {
  if (!nodes) return;
  for (const StyledPath& styled : PrintPathBuilder::BuildPaths(*nodes)) fills_.Print(styled);
}

}  // namespace lirra
