// Operations that are declared and called, but not built yet.

#include "text/advanced_text_run.h"
#include "text/text_render.h"
#include "text/focus_text_state.h"
#include "text/text_field.h"
#include "text/text_render_settings.h"

namespace lirra {

AdvancedTextRun::AdvancedTextRun(DisplayObject&, TextField*, const Matrix&) {}
void AdvancedTextRun::Setup(RenderNodes&) {}
double AdvancedTextRun::SizeFactor() const { return {}; }
bool TextRender::IsAdvanced(DisplayObject&) { return {}; }
void TextRender::RenderGlyph(AdvancedTextRun&, const PlacedGlyph&) {}
// ----
bool TextField::UsesEmbeddedFonts() const { return {}; }
void TextField::SetRenderState(const RenderState&) {}
void TextField::DrawText(BitmapDcScope*, const Rect*) {}
void TextField::DrawToDeviceBitmap(const DrawTarget&, RenderState&) {}
const RenderNodes* TextField::BoxNodes() const { return {}; }
const RenderNodes* TextField::ClipNodes() const { return {}; }
// ----
TextRenderSettings::TextRenderSettings(DisplayObject&) {}
TextField::TextField(DisplayObject&) {}
void TextField::Destroy() {}
void TextField::BindVariable() {}
void TextField::SyncVariable() {}
bool TextField::UpdateScrollEvents() { return {}; }
void TextField::PrepareAdvancedRun() {}
void TextField::ReleaseDrawCaches() {}
void TextField::ApplyLinkStyles(Point) {}
InlineImage* TextField::FindInlineImage(const DisplayObject&) { return {}; }
void TextField::OnImageLoaded(InlineImage&, Point) {}
Rect TextField::UpdateAutoSize() { return {}; }
void TextField::SetFieldBounds(const Rect&) {}
void TextField::ClearRedrawRequest() {}
bool TextField::IsSelectable() const { return {}; }
bool TextField::IsReadOnly() const { return {}; }
bool TextField::IsMouseSelecting() const { return {}; }
bool TextField::MouseWheelEnabled() const { return {}; }
bool TextField::HasInlineImages() const { return {}; }
int TextField::Length() const { return {}; }
std::string TextField::GetText() { return {}; }
std::string TextField::VariableName() const { return {}; }
std::string TextField::VariablePath() const { return {}; }
void TextField::SetSelection(int, int, bool) {}
void TextField::SetComposing(bool) {}
void TextField::OnMouseDown(Point, TextMouseEvent) {}
void TextField::OnMouseWheel(int) {}
std::optional<TextLink> TextField::LinkAtPoint(Point) { return {}; }
InlineImage* TextField::InlineImageAtPoint(Point, bool) { return {}; }
int TextField::CaretIndexAtPoint(Point) { return {}; }
bool TextField::EditCommand(const KeyEvent&) { return {}; }
EditMenuFlags TextField::EditMenuState() { return {}; }
void FocusTextState::Capture(Player&) {}
void FocusTextState::Clear() {}
DisplayObject* TextField::GetDisplayObject() const { return nullptr; }
void TextField::SetText(std::string_view, bool) {}
void TextField::SetScrollLine(int) {}
void TextField::DragAutoScroll() {}
int TextField::ScrollLine() const { return {}; }
int TextField::MaxScrollLine() { return {}; }

}  // namespace lirra
