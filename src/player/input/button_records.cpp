#include "player/input/button_records.h"

#include <utility>

#include "player/movie/character_record.h"
#include "player/movie/movie.h"

namespace lirra {
namespace {

// The bits of a record's first byte.
constexpr uint8_t kShownUp = 0x01;
constexpr uint8_t kShownOver = 0x02;
constexpr uint8_t kShownDown = 0x04;
constexpr uint8_t kPartOfHitArea = 0x08;
constexpr uint8_t kFiltersFollow = 0x10;
constexpr uint8_t kBlendModeFollows = 0x20;

}  // namespace

bool ButtonRecord::ShowsIn(ButtonState state) const {
  switch (state) {
    case ButtonState::Up: return up;
    case ButtonState::Over:
    case ButtonState::OutDown: return over;
    case ButtonState::Down: return down;
    default: return false;
  }
}

ButtonRecords::ButtonRecords(std::shared_ptr<CharacterRecord> button)
    : button_(std::move(button)),
      stream_(button_->body.Bytes()),
      colors_(button_->As<ButtonCharacter>()->colorTransform.Bytes()) {
  if (!IsFirstForm()) actionsOffset_ = stream_.ReadU16();
}

bool ButtonRecords::IsFirstForm() const { return button_->tagCode == TagCode::Button; }

BufferRef ButtonRecords::Rest() const { return button_->body.From(button_->body.offset + stream_.Position()); }

ColorTransform ButtonRecords::ReadColors() {
  if (!IsFirstForm()) return stream_.ReadColorTransform(true);
  const ColorTransform transform = colors_.ReadColorTransform(false);
  return colors_.Overran() ? ColorTransform() : transform;
}

std::optional<ButtonRecord> ButtonRecords::Next() {
  const uint8_t flags = stream_.ReadU8();
  if (flags == 0) return std::nullopt;
  ButtonRecord record;
  record.up = flags & kShownUp;
  record.over = flags & kShownOver;
  record.down = flags & kShownDown;
  record.hitArea = flags & kPartOfHitArea;

  const uint16_t id = stream_.ReadU16();
  const Movie* movie = button_->GetMovie();
  if (CharacterRecord* character = movie ? movie->FindCharacter(id) : nullptr) {
    record.character = character->shared_from_this();
  }
  record.layer = stream_.ReadU16();
  record.matrix = stream_.ReadMatrix();
  record.colorTransform = ReadColors();
  if (button_->ContentVersion() >= 8) {
    if (flags & kFiltersFollow) stream_.Skip(record.filters.emplace().Read(Rest().Bytes()));
    if (flags & kBlendModeFollows) record.blendMode = static_cast<BlendMode>(stream_.ReadU8());
  }
  if (stream_.Overran()) return std::nullopt;
  return record;
}

std::vector<ButtonAction> ButtonRecords::Actions(std::shared_ptr<CharacterRecord> button) {
  ButtonRecords reader(std::move(button));
  MovieStream& stream = reader.stream_;
  if (reader.IsFirstForm()) {
    // Its one script follows the records.
    while (reader.Next()) {
    }
    if (stream.TagBytesLeft() <= 0) return {};
    return {{1 << static_cast<int>(ButtonTransition::Release), reader.Rest()}};
  }

  std::vector<ButtonAction> actions;
  int32_t start = 0;
  for (uint16_t distance = reader.actionsOffset_; distance != 0;) {
    start += distance;
    stream.Seek(start);
    distance = stream.ReadU16();
    const uint16_t conditions = stream.ReadU16();
    if (stream.TagBytesLeft() <= 0) break;
    actions.push_back({conditions, reader.Rest()});
  }
  return actions;
}

}  // namespace lirra
