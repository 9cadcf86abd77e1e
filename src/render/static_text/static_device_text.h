// Draws a static text whose fonts only name fonts of the system: the glyphs carry no edges, so the text is
// drawn in the named fonts straight into the bitmap, each glyph where the text puts it, stretched as the text
// is. It is done only where a bitmap can take it directly and the text is neither clipped nor turned.
#pragma once

namespace lirra {

class BitmapDcScope;
class DisplayObject;
struct DrawTarget;
struct RenderState;

namespace StaticDeviceText {

// False when the text is to be built as shapes instead.
bool Draw(DisplayObject& text, const DrawTarget& target, const RenderState& state);
// As outlines onto a printer's page.
bool Print(DisplayObject& text, const BitmapDcScope& page, const RenderState& state);

}  // namespace StaticDeviceText
}  // namespace lirra
