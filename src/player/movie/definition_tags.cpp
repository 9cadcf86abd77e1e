// The tags that define characters and settings. They count in every timeline, a library's too.

#include <algorithm>

#include "bitmap/codecs/jpeg_decoder.h"
#include "debugger/debugger_client.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/movie/movie_imports.h"
#include "player/movie/tag_dispatcher.h"
#include "player/player.h"

namespace lirra {
namespace {

constexpr int kMaxScriptTimeoutMs = 60000;
constexpr size_t kSymbolsIdBytes = 16;

}  // namespace

bool TagDispatcher::RunDefinitionTag() {
  using enum TagCode;
  switch (code_) {
    case End: timeline_.flags.endSeen = true; break;
    case Shape:
    case Shape22:
    case Shape32:
    case Shape67:
    case Shape80:
    case Shape83: DefineShape(); break;
    case Morph:
    case Morph68:
    case Morph81:
    case Morph84: DefineMorph(); break;
    case BitmapJpeg:
    case BitmapZlib:
    case BitmapImage:
    case BitmapImageAlpha:
    case BitmapZlibAlpha: FinishDefinition(Define(CharacterType::Bitmap)); break;
    case Button:
    case Button34: DefineButton(); break;
    case StaticText:
    case StaticTextAlpha: FinishDefinition(DefineWithBounds(CharacterType::Text)); break;
    case TextField: DefineTextField(); break;
    case Font: FinishDefinition(Define(CharacterType::Font)); break;
    case Font48:
    case Font75: DefineFontWithLayout(); break;
    case FontDetails:
    case FontDetails62: ReadFontDetails(); break;
    case GlyphZones: ReadGlyphZones(); break;
    case Sprite: DefineSprite(); break;
    case Sound: DefineSound(); break;
    case Video: DefineVideo(); break;
    case ButtonSounds:
    case ButtonColorTransform:
    case TextRenderSettings:
    case ScaleGrid: AttachToCharacter(); break;
    case DropCharacter: movie_.DropCharacter(stream_.ReadU16()); break;
    case SharedJpegTables: ReadJpegTables(); break;
    case ExportNames: ReadExportNames(); break;
    case ImportNames:
    case ImportNames71:
      if (code_ == ImportNames71 || movie_.ContentVersion() <= 7)
        movie_.Imports().Begin(timeline_, code_, Rest());
      break;
    case SymbolsId:
      if (const auto id = stream_.ReadBytes(kSymbolsIdBytes); id.size() == kSymbolsIdBytes)
        movie_.SetSymbolsId(id);
      break;
    case DebuggerAccess: ReadDebuggerAccess(); break;
    case RunLimits: ReadRunLimits(); break;
    default: return false;
  }
  return true;
}

CharacterRecord* TagDispatcher::Define(CharacterType type) {
  return movie_.CreateCharacter(stream_.ReadU16(), type, code_);
}

CharacterRecord* TagDispatcher::DefineWithBounds(CharacterType type) {
  CharacterRecord* record = Define(type);
  if (record) record->edgeBounds = record->bounds = stream_.ReadRect();
  return record;
}

void TagDispatcher::FinishDefinition(CharacterRecord* record) {
  if (!record) return;
  record->body = Rest();
  if (stream_.TagBytesLeft() < 0) movie_.DropCharacter(record->id);
}

void TagDispatcher::DefineShape() {
  CharacterRecord* record = DefineWithBounds(CharacterType::Shape);
  if (!record) return;
  if (code_ == TagCode::Shape67 || code_ == TagCode::Shape80) stream_.ReadRect();
  if (code_ == TagCode::Shape83) {
    record->edgeBounds = stream_.ReadRect();
    record->As<ShapeCharacter>()->flags = stream_.ReadU8();
  }
  FinishDefinition(record);
}

void TagDispatcher::DefineMorph() {
  CharacterRecord* record = DefineWithBounds(CharacterType::MorphShape);
  if (!record) return;
  MorphCharacter& morph = *record->As<MorphCharacter>();
  morph.endEdgeBounds = morph.endBounds = stream_.ReadRect();
  if (code_ != TagCode::Morph) {
    const Rect startEdges = stream_.ReadRect();
    const Rect endEdges = stream_.ReadRect();
    if (code_ == TagCode::Morph84) {
      record->edgeBounds = startEdges;
      morph.endEdgeBounds = endEdges;
      morph.flags = stream_.ReadU8();
    }
  }
  FinishDefinition(record);
}

void TagDispatcher::DefineButton() {
  CharacterRecord* record = Define(CharacterType::Button);
  if (record && code_ == TagCode::Button34)
    record->As<ButtonCharacter>()->trackAsMenu = stream_.ReadU8() != 0;
  FinishDefinition(record);
}

void TagDispatcher::DefineTextField() {
  CharacterRecord* record = DefineWithBounds(CharacterType::EditText);
  if (!record) return;
  MovieStream flags = stream_;
  flags.Skip(1);
  const bool usesGlyphOutlines = flags.ReadU8() & 1;
  if (!usesGlyphOutlines) player_.display->editTextUsesDeviceFonts = true;
  FinishDefinition(record);
}

void TagDispatcher::DefineSprite() {
  CharacterRecord* record = Define(CharacterType::Sprite);
  if (record) record->As<SpriteCharacter>()->frameCount = stream_.ReadU16();
  FinishDefinition(record);
}

void TagDispatcher::DefineSound() {
  CharacterRecord* record = Define(CharacterType::Sound);
  if (!record) return;
  SoundInfo& info = record->As<SoundCharacter>()->info;
  info.format = {stream_.ReadU8()};
  info.samples = stream_.ReadU32();
  if (!info.format.IsSupported()) return movie_.DropCharacter(record->id);
  if (info.format.Codec() == SoundCodec::Mp3) info.seek = stream_.ReadU16();
  info.data = Rest().Bytes();
  FinishDefinition(record);
}

void TagDispatcher::DefineVideo() {
  CharacterRecord* record = Define(CharacterType::Video);
  if (!record) return;
  VideoCharacter& video = *record->As<VideoCharacter>();
  video.frameCount = stream_.ReadU16();
  const int width = stream_.ReadU16();
  const int height = stream_.ReadU16();
  record->edgeBounds = record->bounds = {0, width * kTwipsPerPixel, 0, height * kTwipsPerPixel};
  const uint8_t flags = stream_.ReadU8();
  video.smoothing = flags & 1;
  video.deblocking = flags >> 1 & 7;
  video.codec = stream_.ReadU8();
  FinishDefinition(record);
}

// These tags add a record to a character, which reads it when the time comes.
void TagDispatcher::AttachToCharacter() {
  CharacterRecord* record = ReadCharacter();
  if (!record || stream_.TagBytesLeft() < 0) return;
  auto* button = record->As<ButtonCharacter>();
  auto* text = record->As<TextCharacter>();
  if (code_ == TagCode::ButtonSounds && button && !button->sounds) button->sounds = Rest();
  if (code_ == TagCode::ButtonColorTransform && button && !button->colorTransform)
    button->colorTransform = Rest();
  if (code_ == TagCode::TextRenderSettings && text) text->renderSettings = Rest();
  if (code_ == TagCode::ScaleGrid) record->scalingGrid = Rest();
}

void TagDispatcher::ReadJpegTables() {
  if (movie_.jpegTables) return;
  auto decoder = std::make_unique<JpegDecoder>();
  if (decoder->Open(Rest().Bytes())) movie_.jpegTables = std::move(decoder);
}

void TagDispatcher::ReadExportNames() {
  for (int count = stream_.ReadU16(); count > 0; --count) {
    CharacterRecord* record = ReadCharacter();
    const auto name = stream_.ReadStringInTag();
    if (!name) return;
    if (!record) continue;
    record->exportName = *name;
    movie_.names.AddExport(*name, *record);
  }
}

void TagDispatcher::ReadDebuggerAccess() {
  const bool enabled = stream_.ReadU16() == kDebuggerAccessEnabled;
  const auto digest = stream_.ReadStringInTag();
  if (!digest || !movie_.IsRootMovie()) return;
  player_.debugger->SetLocalhostMode(enabled);
  player_.debugger->SetPassword(*digest);
}

void TagDispatcher::ReadRunLimits() {
  player_.limits.maxRecursion = stream_.ReadU16();
  player_.limits.timeoutMs = std::min(stream_.ReadU16() * 1000, kMaxScriptTimeoutMs);
}

}  // namespace lirra
