// One definition of a movie: a shape, a sprite, a font, a sound. Most bodies stay in the file and are parsed
// when the character is first drawn or played. A record is shared-owned by its dictionary, by the objects
// that show it and by the movies that import it, and it keeps its bytes alive; it may outlive its movie.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

#include "foundation/geometry/rect.h"
#include "foundation/memory.h"
#include "player/movie/font_character.h"
#include "player/movie/movie_buffer.h"
#include "player/movie/shared_ref.h"
#include "player/movie/tag_code.h"
#include "render/raster/bitmap_buffer.h"
#include "sound/codecs/sound_info.h"

namespace lirra {

class BitmapFillRef;
class CharacterRecord;
class LabelIndex;
class Movie;
struct ShapeOutline;

enum class CharacterType : uint8_t {
  Shape = 0,
  Bitmap = 1,
  Button = 2,
  Font = 3,
  Text = 4,
  Sound = 5,
  Sprite = 6,
  MorphShape = 7,
  EditText = 9,
  Video = 10,
  AttachedBitmap = 12,
  ImportAlias = 96,
  LoadedClip = 97,
  LevelRoot = 98,
};

// The ids of the characters that the player makes itself.
inline constexpr uint16_t kScriptFieldId = 0xFFF9;
// For the empty clips that scripts and text fields make. Each is a record of its own, in no dictionary, so
// whatever a movie defines under the same id is never taken for it.
inline constexpr uint16_t kEmptyClipId = 0xFFFA;
inline constexpr uint16_t kEmptySpriteId = 0xFFFC;
inline constexpr uint16_t kLoadedClipId = 0xFFFD;
inline constexpr uint16_t kLevelRootId = 0xFFFE;
inline constexpr uint16_t kScriptCharacterId = 0xFFFF;

struct ShapeCharacter {
  uint8_t flags = 0;  // As the newest tag form stores them.
  // What drawing it last kept of its records; drawing alone uses it.
  mutable std::shared_ptr<ShapeOutline> outline;
};

struct MorphCharacter {
  Rect endBounds = Rect::Empty();
  Rect endEdgeBounds = Rect::Empty();
  uint8_t flags = 0;  // As the newest tag form stores them.
};

struct BitmapCharacter {
  BitmapBuffer pixels;  // Empty until CharacterRecord::DecodeBitmap, and again when idle.
};

struct ButtonCharacter {
  BufferRef sounds;
  BufferRef colorTransform;
  bool trackAsMenu = false;
};

// Static and editable text.
struct TextCharacter {
  BufferRef renderSettings;
};

struct SoundCharacter {
  SoundInfo info;  // Its bytes are the record's body.
};

// The record's body is the sprite's tag stream.
struct SpriteCharacter {
  uint16_t frameCount = 0;
  bool initActionsQueued = false;
  std::shared_ptr<LabelIndex> labels;  // Made on first use and shared by the instances.
};

struct VideoCharacter {
  static constexpr uint16_t kNoFrame = 0xFFFF;

  // Empty for a frame that has not arrived.
  BufferRef Frame(uint16_t number) const {
    const auto found = frames.find(number);
    return found == frames.end() ? BufferRef() : found->second;
  }

  std::unordered_map<uint16_t, BufferRef> frames;  // By frame number modulo the frame count.
  uint16_t frameCount = 0;
  uint16_t requestedFrame = kNoFrame;  // With kNoFrame the object's own frame number applies.
  uint8_t codec = 0;
  uint8_t deblocking = 0;
  bool smoothing = false;
};

enum class PixelSnapping : uint8_t { Never, Always, Automatic };

struct AttachedBitmapCharacter {
  std::shared_ptr<BitmapFillRef> fill;
  PixelSnapping snapping = PixelSnapping::Automatic;
  bool smoothing = false;
  bool transparent = false;
};

struct AliasCharacter {
  std::shared_ptr<CharacterRecord> target;  // Never an alias itself, so there are no chains to follow.
};

class CharacterRecord : public Pooled, public std::enable_shared_from_this<CharacterRecord> {
 public:
  // A record outside any dictionary, with the empty payload of its type.
  static std::shared_ptr<CharacterRecord> Create(Movie& movie, uint16_t id, CharacterType type,
                                                 TagCode tagCode = TagCode::MadeByScript);
  ~CharacterRecord();

  // Null once the movie is gone.
  Movie* GetMovie() const;
  // The content version of the defining movie.
  int ContentVersion() const;
  bool IsSpriteType() const { return type == CharacterType::Sprite || type == CharacterType::LoadedClip; }
  bool IsMadeByPlayer() const { return tagCode == TagCode::MadeByScript; }
  // The record that an import alias stands for; any other record stands for itself.
  CharacterRecord* Resolve();
  std::optional<Rect> ReadScale9Grid() const;
  // The pixels of a bitmap character, decoded on first use; null when they cannot be.
  BitmapBuffer* DecodeBitmap();

  // Null when the record is of another type: `if (auto* font = record.As<FontCharacter>())`.
  template <class Data>
  Data* As() {
    return std::get_if<Data>(&payload_);
  }
  template <class Data>
  const Data* As() const {
    return std::get_if<Data>(&payload_);
  }

  const uint16_t id;
  const CharacterType type;
  const TagCode tagCode;
  Rect bounds = Rect::Empty();      // In twips; a morph's start bounds.
  Rect edgeBounds = Rect::Empty();  // Without the strokes where the tag tells, else the same.
  BufferRef body;                   // The defining tag after the fields that were read into the record.
  BufferRef scalingGrid;
  std::optional<std::string> exportName;
  bool dropped = false;  // Its id and its names no longer find it.

 private:
  using Payload = std::variant<std::monostate, ShapeCharacter, MorphCharacter, BitmapCharacter,
                               ButtonCharacter, FontCharacter, TextCharacter, SoundCharacter, SpriteCharacter,
                               VideoCharacter, AttachedBitmapCharacter, AliasCharacter>;

  CharacterRecord(Movie& movie, uint16_t id, CharacterType type, TagCode tagCode);
  static Payload EmptyPayload(CharacterType type);

  SharedRef<Movie> movie_;
  int version_;  // For when the movie is gone.
  Payload payload_;
};

}  // namespace lirra
