#include "builtins/clips/clip_creation.h"

#include "bitmap/bitmap_fill_ref.h"
#include "bitmap/bitmap_script.h"
#include "foundation/text/c_str.h"
#include "player/display/display.h"
#include "player/display/placement_record.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/objects/native_call.h"
#include "text/text_field.h"

namespace lirra::ClipCreation {
namespace {

// Sums beyond 32 bits wrap to negative depths.
int StoredDepth(NativeCall& call, int argument) { return call.IntOr(argument, 0) + kFirstScriptDepth; }

// Asked for only after the arguments have been converted, which may remove the clip.
Timeline* PlacedClip(NativeCall& call) {
  Timeline* clip = call.ThisClip();
  return clip && clip->displayObject && clip->movie ? clip : nullptr;
}

DisplayObject* PlaceChild(Timeline& parent, PlacementRecord record) {
  Player& player = parent.player;
  DisplayObject& object = *parent.displayObject;
  record.clipDepth = object.Ext().clipDepth;
  record.dynamic = true;
  player.display->RemoveAtDepth(object, record.depth);
  return player.display->PlaceObject(object, record);
}

void ReturnNewClip(NativeCall& call, DisplayObject* object) {
  if (object && call.Version() >= 6) call.Return(object->OwnTimeline());
}

PixelSnapping SnappingNamed(std::string_view name) {
  if (CStr::EqualsNoCase(name, "never")) return PixelSnapping::Never;
  return CStr::EqualsNoCase(name, "always") ? PixelSnapping::Always : PixelSnapping::Automatic;
}

}  // namespace

void CreateEmptyMovieClip(NativeCall& call) {
  if (!call.Has(1)) return;
  const ScriptValue name = call.Name(0);
  const int depth = StoredDepth(call, 1);
  Timeline* parent = PlacedClip(call);
  if (!parent || !name.IsAtom()) return;

  auto sprite = CharacterRecord::Create(*parent->movie, kEmptyClipId, CharacterType::Sprite);
  sprite->As<SpriteCharacter>()->frameCount = 1;
  ReturnNewClip(call, PlaceChild(*parent, {.character = std::move(sprite), .depth = depth, .name = name}));
}

void AttachMovie(NativeCall& call) {
  if (!call.Has(2)) return;
  const std::string symbolName = call.Text(0);
  const ScriptValue name = call.Name(1);
  const int depth = StoredDepth(call, 2);
  ScriptObject* initObject = call.Object(3);
  Timeline* parent = PlacedClip(call);
  const bool oldCodeRuns = call.player.runFrames.Top() && call.Version() <= 5;
  if (!parent || !name.IsAtom() || depth > kMaxScriptDepth || (depth < 0 && !oldCodeRuns)) return;

  CharacterRecord* symbol = parent->FindExport(symbolName);
  if (symbol && call.Version() >= 6) symbol = symbol->Resolve();
  if (!symbol) return;
  ReturnNewClip(call, PlaceChild(*parent, {.character = symbol->shared_from_this(),
                                           .depth = depth,
                                           .name = name,
                                           .initObject = initObject}));
}

void AttachBitmap(NativeCall& call) {
  std::shared_ptr<BitmapData> bitmap = Native::ValueToBitmapSurface(call, call.Arg(0));
  if (!bitmap || !call.Has(1)) return;
  const int depth = StoredDepth(call, 1);
  const PixelSnapping snapping = SnappingNamed(call.Has(2) ? call.Text(2) : "");
  const bool smoothing = call.BoolOr(3, false);
  Timeline* parent = PlacedClip(call);
  const auto fill = std::make_shared<BitmapFillRef>(std::move(bitmap), nullptr);
  if (!parent || depth < 0 || !fill->buffer.HasPixels()) return;

  auto picture = CharacterRecord::Create(*parent->movie, kScriptCharacterId, CharacterType::AttachedBitmap);
  picture->bounds = picture->edgeBounds = {0, fill->buffer.Width() * kTwipsPerPixel, 0,
                                           fill->buffer.Height() * kTwipsPerPixel};
  *picture->As<AttachedBitmapCharacter>() = {fill, snapping, smoothing, fill->buffer.HasAlpha()};
  fill->SetUser(PlaceChild(*parent, {.character = std::move(picture), .depth = depth}));
  call.player.display->cachedSurfacesPresent = true;
}

std::shared_ptr<CharacterRecord> NewFieldCharacter(Timeline& parent, int version, Point size) {
  Movie* movie =
      version < 7 ? static_cast<Movie*>(parent.player.rootMovie) : static_cast<Movie*>(parent.movie);
  if (!movie) return nullptr;
  auto character = CharacterRecord::Create(*movie, kScriptFieldId, CharacterType::EditText);
  character->bounds = character->edgeBounds = {0, size.x, 0, size.y};
  return character;
}

void CreateTextField(NativeCall& call) {
  if (!call.Has(5)) return;
  const ScriptValue name = call.Name(0);
  const int depth = StoredDepth(call, 1);
  Matrix matrix = Matrix::Identity(call.player.MatrixVersion());
  matrix.tx = call.Int(2) * kTwipsPerPixel;
  matrix.ty = call.Int(3) * kTwipsPerPixel;
  const Point size{call.Int(4) * kTwipsPerPixel, call.Int(5) * kTwipsPerPixel};
  Timeline* parent = PlacedClip(call);
  auto character = parent && name.IsAtom() ? NewFieldCharacter(*parent, call.Version(), size) : nullptr;
  if (!character) return;

  call.player.display->editTextUsesDeviceFonts = true;
  DisplayObject* object = PlaceChild(
      *parent, {.character = std::move(character), .depth = depth, .matrix = matrix, .name = name});
  if (!object) return;
  object->EditText()->options.readOnly = true;
  if (call.Version() >= 8) call.Return(object->OwnTimeline());
}

void DuplicateMovieClip(NativeCall& call) {
  if (!call.Has(0)) return;
  const ScriptValue name = call.Name(0);
  const int depth = StoredDepth(call, 1);
  ScriptObject* initObject = call.Object(2);
  if (name.IsAtom()) ReturnNewClip(call, call.player.PlaceAtDepth(PlacedClip(call), name, depth, initObject));
}

}  // namespace lirra::ClipCreation
