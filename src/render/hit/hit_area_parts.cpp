#include "render/hit/hit_area_parts.h"

#include <utility>

#include "player/display/display.h"
#include "player/movie/character_record.h"

namespace lirra {

DisplayObject* HitAreaParts::Next() {
  DropPart();
  while (std::optional<ButtonRecord> record = records_.Next()) {
    if (!record->hitArea || !record->character) continue;
    part_ = button_.GetDisplay().NewDisplayObject();
    part_->character = std::move(record->character);
    part_->depth = button_.depth + record->layer;
    part_->surface = button_.surface;
    part_->matrix = record->matrix;
    if (part_->Is(CharacterType::EditText)) {
      part_->timeline = button_.timeline;
      part_->SetEditText(part_->NewTextField());
    }
    break;
  }
  return part_;
}

void HitAreaParts::DropPart() {
  if (part_) std::exchange(part_, nullptr)->OnRemove();
}

}  // namespace lirra
