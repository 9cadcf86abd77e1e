#include "player/movie/character_record.h"

#include "player/movie/movie.h"
#include "player/movie/movie_stream.h"

namespace lirra {

std::shared_ptr<CharacterRecord> CharacterRecord::Create(Movie& movie, uint16_t id, CharacterType type,
                                                         TagCode tagCode) {
  return std::shared_ptr<CharacterRecord>(new CharacterRecord(movie, id, type, tagCode));
}

CharacterRecord::CharacterRecord(Movie& movie, uint16_t id, CharacterType type, TagCode tagCode)
    : id(id),
      type(type),
      tagCode(tagCode),
      movie_(movie.Ref()),
      version_(movie.ContentVersion()),
      payload_(EmptyPayload(type)) {}

CharacterRecord::~CharacterRecord() = default;

CharacterRecord::Payload CharacterRecord::EmptyPayload(CharacterType type) {
  switch (type) {
    case CharacterType::Shape: return ShapeCharacter();
    case CharacterType::MorphShape: return MorphCharacter();
    case CharacterType::Bitmap: return BitmapCharacter();
    case CharacterType::Button: return ButtonCharacter();
    case CharacterType::Font: return FontCharacter();
    case CharacterType::Text:
    case CharacterType::EditText: return TextCharacter();
    case CharacterType::Sound: return SoundCharacter();
    case CharacterType::Sprite: return SpriteCharacter();
    case CharacterType::Video: return VideoCharacter();
    case CharacterType::AttachedBitmap: return AttachedBitmapCharacter();
    case CharacterType::ImportAlias: return AliasCharacter();
    case CharacterType::LoadedClip:
    case CharacterType::LevelRoot: break;
  }
  return std::monostate();
}

Movie* CharacterRecord::GetMovie() const { return movie_.Get(); }

int CharacterRecord::ContentVersion() const {
  const Movie* movie = GetMovie();
  return movie && !dropped ? movie->ContentVersion() : version_;
}

CharacterRecord* CharacterRecord::Resolve() {
  const auto* alias = As<AliasCharacter>();
  return alias ? alias->target.get() : this;
}

std::optional<Rect> CharacterRecord::ReadScale9Grid() const {
  if (!scalingGrid) return std::nullopt;
  return MovieStream(scalingGrid).ReadRect();
}

}  // namespace lirra
