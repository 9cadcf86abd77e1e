#include "text/device_text.h"

#include <utility>

#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "render/display_object.h"
#include "render/render_nodes.h"
#include "text/fonts/embedded_font.h"
#include "text/fonts/embedded_text.h"
#include "text/fonts/system_text.h"
#include "text/text_field.h"

namespace lirra {
namespace {

CharacterRecord* FindNamedFont(const Timeline& timeline, const TextFormat& format) {
  if (CharacterRecord* exported = timeline.FindExport(format.FontName())) return exported->Resolve();
  const FontStyle style{format.style.bold, format.style.italic, format.style.doubleByte};
  CharacterRecord* font = timeline.FindFontByName(format.FontName(), style);
  for (const Movie* movie = timeline.player.rootMovie; movie && !font; movie = movie->nextMovie) {
    font = movie->FindFontByName(format.FontName(), style);
  }
  return font;
}

}  // namespace

DrawnNodes::DrawnNodes() = default;
DrawnNodes::DrawnNodes(std::unique_ptr<RenderNodes> box, std::unique_ptr<RenderNodes> clip)
    : box(std::move(box)), clip(std::move(clip)) {}
DrawnNodes::DrawnNodes(DrawnNodes&&) noexcept = default;
DrawnNodes::~DrawnNodes() = default;

DeviceText::DeviceText(TextField& field) : field_(field) {}
DeviceText::~DeviceText() = default;

void DeviceText::Begin(BitmapDcScope* target) {
  if (nesting_++ > 0) return;
  if (field_.UsesEmbeddedFonts()) {
    if (!embedded_) embedded_ = std::make_unique<EmbeddedText>(field_, colorTransform);
    backend_ = embedded_.get();
  } else {
    if (!system_) system_ = std::make_unique<SystemText>(field_, colorTransform);
    system_->SetTarget(target);
    backend_ = system_.get();
  }
}

void DeviceText::EndDraw() {
  if (nesting_ == 0 || --nesting_ > 0) return;
  backend_->End();
  backend_ = nullptr;
}

void DeviceText::SelectFormat(const TextFormat& format) { backend_->SelectFormat(format); }

FontMetrics DeviceText::GetFontMetrics() { return backend_->Metrics(); }

double DeviceText::MeasureRun(std::span<const TextChar> run, char16_t following, AdvancedTextRun* advanced) {
  return backend_->MeasureRun(run, following, advanced);
}

void DeviceText::DrawRun(double x, int32_t baseline, std::span<const TextChar> run, Rgba8 color,
                         AdvancedTextRun* advanced) {
  backend_->DrawRun(x, baseline, run, color, advanced);
}

void DeviceText::DrawLine(Point from, Point to, Rgba8 color, TextLayer layer) {
  backend_->DrawLine(from, to, color, layer);
}

void DeviceText::FillArea(const Rect& area, Rgba8 color) { backend_->FillArea(area, color); }

void DeviceText::DrawBox(const Rect& box, const Rgba8* border, const Rgba8* background) {
  if (box.IsEmpty()) return;
  if (background) backend_->FillArea(box, *background);
  if (border) backend_->DrawBorder(box, *border);
}

void DeviceText::ClipRect(const Rect& area) { backend_->ClipRect(area); }

CharacterRecord* DeviceText::LookUpEmbeddedFont(const TextFormat& format) const {
  const DisplayObject* object = field_.GetDisplayObject();
  CharacterRecord* record = object && object->timeline ? FindNamedFont(*object->timeline, format) : nullptr;
  return record && EmbeddedFont::CanLayOut(*record) ? record : nullptr;
}

bool DeviceText::HasGlyph(const CharacterRecord* font, char16_t code) {
  return font && EmbeddedFont(*font).GlyphIndexForCode(code).has_value();
}

const RenderNodes* DeviceText::BoxNodes() const { return embedded_ ? embedded_->shapes.BoxNodes() : nullptr; }
const RenderNodes* DeviceText::ClipNodes() const {
  return embedded_ ? embedded_->shapes.ClipNodes() : nullptr;
}

void DeviceText::ReleaseNodes() {
  if (embedded_) embedded_->shapes.ReleaseNodes();
}

DrawnNodes DeviceText::TakeNodes() { return embedded_ ? embedded_->shapes.TakeNodes() : DrawnNodes(); }

}  // namespace lirra
