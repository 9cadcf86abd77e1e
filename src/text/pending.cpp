// Operations that are declared and called, but not built yet.

#include "text/focus_text_state.h"
#include "text/text_field.h"
#include "text/text_render_settings.h"

namespace lirra {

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
void FocusTextState::Capture(Player&) {}
void FocusTextState::Clear() {}
DisplayObject* TextField::GetDisplayObject() const { return nullptr; }
void TextField::SetText(std::string_view, bool) {}
void TextField::SetScrollLine(int) {}
void TextField::DragAutoScroll() {}
int TextField::ScrollLine() const { return {}; }
int TextField::MaxScrollLine() { return {}; }

}  // namespace lirra
