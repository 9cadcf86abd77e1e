#include "player/display/placement.h"

#include <string>

#include "bitmap/cached_surface.h"
#include "debugger/debugger_client.h"
#include "player/display/rewind.h"
#include "player/input/button.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "render/raster/bitmap_buffer.h"
#include "script/objects/sandbox.h"
#include "script/objects/script_object.h"
#include "text/text_field.h"
#include "video/video_decoder.h"

namespace lirra {
namespace {

// Sprites that each hold the next one twice multiply without ever nesting deeply.
constexpr int kMaxObjectsPerPlacement = 1 << 16;

}  // namespace

Display::Placement::Placement(Display& display, DisplayObject& parent, const PlacementRecord& record)
    : display_(display), player_(display.player), parent_(parent), record_(record) {
  if (display_.placementNesting_++ == 0 || record.dynamic)
    display_.placementBudget_ = kMaxObjectsPerPlacement;
}

Display::Placement::~Placement() { --display_.placementNesting_; }

DisplayObject* Display::Placement::Run() {
  if (!Admit()) return nullptr;
  MakeObject();
  switch (record_.character->type) {
    case CharacterType::Button: SetUpButton(); break;
    case CharacterType::EditText: SetUpEditText(); break;
    case CharacterType::Video: SetUpVideo(); break;
    case CharacterType::Sprite: SetUpSprite(); break;
    case CharacterType::LoadedClip: SetUpLoadedClip(); break;
    case CharacterType::LevelRoot: Report(); break;
    default: break;
  }
  return object_->IsRemoved() ? nullptr : object_;
}

bool Display::Placement::Admit() {
  if (parent_.IsRemoved()) return false;
  const DisplayObject* occupant = parent_.ChildAtDepth(record_.depth);
  const bool overLimit = parent_.Nesting() >= kMaxDisplayNesting || display_.placementBudget_ == 0;
  if (occupant || overLimit) {
    player_.Warn(WarningLevel::Minor, Warning::DepthOccupied, record_.depth);
    // Content before version 6 may have two objects at one depth.
    if (overLimit || occupant->character->ContentVersion() >= 6) return false;
  }
  if (!record_.character) {
    player_.Warn(WarningLevel::Minor, Warning::MissingCharacter);
    player_.SetQuitPending();
    return false;
  }
  --display_.placementBudget_;
  // An imported character may outlive its library, but cannot be played without it.
  return record_.character->GetMovie() != nullptr;
}

void Display::Placement::MakeObject() {
  object_ = display_.NewDisplayObject();
  DisplayObject& object = *object_;
  object.character = record_.character;
  object.timeline = parent_.timeline;
  object.surface = parent_.RenderSurfaceFor();
  object.matrix = record_.matrix.value_or(Matrix::Identity(player_.MatrixVersion()));
  object.depth = record_.depth;
  object.flags.visible = true;
  object.flags.dynamic = record_.dynamic;
  object.flags.scriptOwnsTransform = record_.scriptOwnsTransform;
  object.flags.lockRoot = record_.lockRoot;
  object.flags.awaitsMerge = display_.rewind_ && display_.rewind_->Rebuilds(parent_);
  parent_.InsertChild(object);

  if (const std::optional<Rect> grid = record_.character->ReadScale9Grid()) object.SetScale9Grid(*grid);
  if (record_.ratio) object.SetMorphRatio(*record_.ratio);
  if (record_.blendMode) object.SetBlendMode(*record_.blendMode);
  if (record_.colorTransform) object.SetColorTransform(*record_.colorTransform);
  ApplySurfaceSettings(object, record_);
  object.SetClipDepth(record_.clipDepth);
  ChooseName();
  object.Invalidate();
}

void Display::Placement::ApplySurfaceSettings(DisplayObject& object, const PlacementRecord& record) {
  if (record.cacheAsBitmap) object.EnsureCachedSurface().requested.cacheAsBitmap = *record.cacheAsBitmap;
  if (record.filters) {
    CachedSurface& surface = object.EnsureCachedSurface();
    surface.requested.cacheAsBitmap = false;
    surface.requested.opaqueBackground = false;
    surface.requested.scrolls = false;
    surface.requested.filters = true;
    surface.filters = *record.filters;
    surface.filtersChanged = true;
  }
}

void Display::Placement::ChooseName() {
  const CharacterRecord& character = *record_.character;
  if (!record_.name.IsUndefined()) {
    object_->SetName(player_.AsNameAtom(record_.name));
  } else if (character.IsSpriteType() || character.type == CharacterType::Button ||
             (character.type == CharacterType::EditText && character.ContentVersion() >= 6)) {
    object_->SetName(player_.InternInScope("instance" + std::to_string(++display_.instanceCount_)));
    object_->flags.generatedName = true;
  }
}

void Display::Placement::SetUpButton() {
  TrackedButton& tracked = display_.trackedButton;
  const bool wasTracked = tracked.parent == &parent_ && tracked.depth == object_->depth &&
                          tracked.character == record_.character && tracked.ratio == object_->Ext().ratio;
  if (wasTracked) tracked.object = object_;
  Button::SetState(*object_, wasTracked ? tracked.state : ButtonState::Up);
  if (object_->IsRemoved() || record_.character->ContentVersion() < 6) return;
  MakeTimeline();
  Construct();
}

void Display::Placement::SetUpEditText() {
  object_->SetEditText(object_->NewTextField());
  const bool scriptable = record_.character->ContentVersion() >= 6;
  if (scriptable) MakeTimeline();
  if (!display_.rewind_ || !display_.rewind_->PostponesVariableOf(*object_))
    object_->EditText()->SyncVariable();
  if (!scriptable) return;
  Construct();
  Report();
}

void Display::Placement::SetUpVideo() {
  object_->SetVideoFrame(DisplayObjectExt::kNoVideoFrame);
  object_->SetImageBuffer(std::make_unique<BitmapBuffer>());
  VideoDecoder::AttachToVideo(*object_);
  MakeTimeline();
  Construct();
}

void Display::Placement::SetUpSprite() {
  MakeTimeline();
  AttachClipActions(record_.character->body.Bytes().empty());
  HandOverInitObject();
  RunFirstFrame();
}

void Display::Placement::SetUpLoadedClip() {
  Movie* movie = record_.character->GetMovie();
  if (record_.duplicate) {
    if (!movie->IsFullyLoaded()) return;
    const Movie& source = *movie;
    movie = Movie::Create(player_);
    movie->ShareDataOf(source);
  }
  movie->AttachDisplay(display_);
  LinkTimeline(*movie);
  AttachClipActions(record_.character->IsMadeByPlayer());
  RunFirstFrame();
}

void Display::Placement::MakeTimeline() {
  CharacterRecord& character = *record_.character;
  Movie& movie = *character.GetMovie();
  Timeline& timeline = *Timeline::Create(player_);
  timeline.movie = &movie;
  timeline.AttachDisplay(display_);
  if (character.type == CharacterType::Sprite) {
    timeline.StartSprite(character);
  } else {
    timeline.StartWithoutTags();
  }
  LinkTimeline(timeline);
  object_->UpdateScaleCache();
  if (movie.scriptObject) timeline.scriptObject->SetDomain(movie.scriptObject->Domain());
}

void Display::Placement::LinkTimeline(Timeline& timeline) {
  timeline.hostingMovie = FindHostingMovie();
  timeline.depth = object_->depth;
  timeline.displayObject = object_;
  object_->timeline = &timeline;
  timeline.player.variableCache.NoteChildNames();
}

// An imported character also sees the exports and fonts of the movie that shows it.
Movie* Display::Placement::FindHostingMovie() const {
  const Movie& source = *record_.character->GetMovie();
  if (!source.isLibrary || source.ContentVersion() < 6) return nullptr;
  for (const DisplayObject* host = &parent_; host && host->timeline; host = host->Parent()) {
    Movie* movie = host->timeline->movie;
    if (!movie || !movie->isLibrary) return movie;
  }
  return nullptr;
}

void Display::Placement::AttachClipActions(bool startsEmpty) {
  if (!record_.clipActions) return;
  Timeline& timeline = *object_->timeline;
  timeline.clipActions.Init(record_.clipActions, record_.clipActionsVersion, record_.clipActionsContext);
  timeline.clipActions.Dispatch(ClipEvent::Initialize);
  // From version 6 a clip that waits for content gets its load event when that has come.
  timeline.flags.loadDispatched = !startsEmpty || record_.character->ContentVersion() < 6;
  if (timeline.flags.loadDispatched) timeline.clipActions.Dispatch(ClipEvent::Load);
}

void Display::Placement::HandOverInitObject() {
  if (!record_.initObject || !Sandbox::CanAccessObject(player_, *record_.initObject)) return;
  object_->timeline->initObject = record_.initObject;
  // Later content gets the members just before its constructor runs.
  if (record_.character->ContentVersion() <= 6) player_.ApplyInitObject(*object_->timeline);
}

void Display::Placement::RunFirstFrame() {
  Construct();
  Report();
  if (object_->IsRemoved()) return;
  Timeline& timeline = *object_->timeline;
  if (!timeline.flags.skipNextAdvance) {
    object_->UpdateScaleCache();
    timeline.SeekFrame(0, SeekMode::Replay);
  }
  timeline.flags.skipNextAdvance = false;
}

// A rewind constructs and reports only the objects that its merge keeps.
void Display::Placement::Construct() {
  if (!display_.rewind_) display_.QueueConstruct(*object_);
}

void Display::Placement::Report() {
  if (display_.rewind_ || object_->IsRemoved() || !player_.debugger->IsConnected()) return;
  player_.debugger->SendPlacedObject(*object_);
}

}  // namespace lirra
