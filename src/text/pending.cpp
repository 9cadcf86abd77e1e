// Operations that are declared and called, but not built yet.

#include "foundation/pixels/dib_bitmap.h"
#include "render/display_object.h"
#include "text/editing/restrict_set.h"
#include "text/focus_text_state.h"
#include "text/text_field.h"

namespace lirra {

// ----
void TextField::SetRenderState(const RenderState&) {}
void TextField::DrawText(BitmapDcScope*, const Rect*) {}
void TextField::DrawToDeviceBitmap(const DrawTarget&, RenderState&) {}
// ----
TextField::TextField(DisplayObject& object) : player_(object.GetPlayer()), version_(8) {}
TextField::~TextField() = default;
int TextLayout::MaxScrollLine() { return {}; }
InlineImage* InlineImages::FindByClip(const DisplayObject&) const { return {}; }
InlineImage* InlineImages::FindAt(Point) const { return {}; }
Point TextField::ToLayoutSpace(Point point) const { return point; }
void TextField::Destroy() {}
void TextField::BindVariable() {}
void TextField::SyncVariable() {}
bool TextField::UpdateScrollEvents() { return {}; }
void TextField::PrepareAdvancedRun() {}
void TextField::ReleaseDrawCaches() {}
void TextField::ApplyLinkStyles(Point) {}
void TextField::OnImageLoaded(InlineImage&, Point) {}
Rect TextField::UpdateAutoSize() { return {}; }
void TextField::SetFieldBounds(const Rect&) {}
std::string TextField::GetText() const { return {}; }
void TextField::SetSelection(int, int, bool) {}
void TextField::OnMouseDown(Point, TextMouseEvent) {}
std::optional<TextLink> TextField::LinkAtPoint(Point) { return {}; }
int TextField::CaretIndexAtPoint(Point) { return {}; }
bool TextField::EditCommand(const KeyEvent&) { return {}; }
EditMenuFlags TextField::EditMenuState() { return {}; }
void FocusTextState::Capture(Player&) {}
void FocusTextState::Clear() {}
void TextField::SetText(std::string_view, bool) {}
void TextField::SetScrollLine(int) {}
void TextField::DragAutoScroll() {}

}  // namespace lirra
