#include "player/movie/movie.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "bitmap/codecs/jpeg_decoder.h"
#include "builtins/clips/clip_load_request.h"
#include "debugger/debugger_client.h"
#include "debugger/symbols/debug_tables.h"
#include "foundation/tasks/io_task_registry.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/movie/file_header.h"
#include "player/movie/movie_imports.h"
#include "player/movie/movie_stream.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "render/raster/bitmap_buffer.h"
#include "script/objects/script_object.h"
#include "sound/sound_mixer.h"

namespace lirra {
namespace {

constexpr Rect kFrameBeforeHeader = {0, 1440, 0, 1440};
constexpr int kNewestContentVersion = 8;

// The movie around the clip that shows this one.
const Movie* HostOf(const Movie& movie) {
  const DisplayObject* parent = movie.displayObject ? movie.displayObject->Parent() : nullptr;
  return parent && parent->timeline ? parent->timeline->movie.Get() : nullptr;
}

void RetireCharacter(Player& player, CharacterRecord& record) {
  record.dropped = true;
  if (record.type == CharacterType::Sound) player.settings.Mixer().StopSound(record);
}

}  // namespace

Movie* Movie::Create(Player& player) { return player.gc.New<Movie>(player); }

Movie::Movie(Player& player) : Timeline(player), frameRect(kFrameBeforeHeader) { movie = this; }

Movie::~Movie() = default;

void Movie::SetPlayer() { player.EnsureScriptObject(*this); }

void Movie::Dispose() {
  if (std::exchange(disposing_, true)) return;
  clipLoaderRequest.reset();
  Unload();
  player.debugger->ReportMovieIfListed(*this);
  if (player.scopeMovie == this) player.scopeMovie = player.rootMovie;
  if (player.run.codeMovie == this) player.run.codeMovie = player.rootMovie;
  load.target.Clear();
  Timeline::Dispose();
}

void Movie::Unload() {
  // A consumer that has delivered its data is only clearing up: its stream has not failed.
  if (!load.delivered) player.settings.IoTasks().NotifyMovieUnloaded(this);
  ClearDefinitions();
  Reset();
  buffer_.reset();
  framesLoaded = -1;
  if (scriptObject) scriptObject->ClearMembers();
  DetachAudio();
  if (!IsRootMovie()) player.debugger->ForgetMovie(*this);
  ClearDebugTables();
  load.ClearData();
  textRenderer = {};
}

void Movie::ClearDefinitions() {
  if (DisplayObject* object = displayObject) {
    displayObject = nullptr;
    if (!object->IsRemoved()) player.display->RemoveObject(*object);
  }
  dictionary_.ForEach([this](CharacterRecord& record) { RetireCharacter(player, record); });
  dictionary_.Clear();
  names.Clear();
  codeCache = {};
  if (imports_) imports_->Clear();
  jpegTables.reset();
}

void Movie::ShareDataOf(const Movie& source) {
  buffer_ = source.buffer_;
  version = source.version;
  caseSensitive = source.caseSensitive;
  frameRect = source.frameRect;
  frameCount = source.frameCount;
  framesLoaded = source.framesLoaded.load();
  StartTags(source.Tags());
}

int64_t Movie::BytesLoaded() const {
  return buffer_ && !load.HoldsMedia() ? buffer_->Size() : load.bytesReceived;
}

int64_t Movie::BytesTotal() const {
  return buffer_ && !load.HoldsMedia() ? buffer_->Capacity() : load.expectedTotal;
}

void Movie::ParseHeader() {
  if (!buffer_ || (!HeaderParsed() && !ReadHeaderFields())) return;
  if (IsFullyLoaded()) {
    framesLoaded = kAllFramesLoaded;
  } else if (buffer_) {
    CountArrivedFrames();
  }
  ScanForSymbolsTags();
}

bool Movie::ReadHeaderFields() {
  MovieStream stream(buffer_->Bytes(), FileHeader::kSize);
  const Rect rect = stream.ReadRect();
  const int32_t rate = stream.ReadU16() << 8;
  const int count = stream.ReadU16();
  if (stream.Overran()) return false;

  frameRect = rect;
  frameRate = rate;
  frameInterval = rate == 0 ? 1 : 1000 * Fixed::kOne / rate;
  frameCount = count;
  scanMark_ = stream.Position();
  StartTags({buffer_, scanMark_, buffer_->Capacity()});
  if (const auto size = FrameSizeInPixels(); size && IsRootMovie()) player.ResizeWindow(size->x, size->y);
  return true;
}

void Movie::CountArrivedFrames() {
  MovieStream stream(buffer_->Bytes(), scanMark_);
  for (TagCode code; (code = stream.ReadTagHeader()) != TagCode::Incomplete; stream.SkipToTagEnd()) {
    if (code == TagCode::Corrupt) return player.ReportCorruptData();
    scanMark_ = stream.TagEnd();
    if (code != TagCode::ShowFrame) continue;
    ++framesLoaded;
    clipActions.Dispatch(ClipEvent::Data);
  }
}

int Movie::InheritedContentVersion() const {
  if (!displayObject || !displayObject->Parent()) return kNewestContentVersion;
  const int hostVersion = displayObject->Parent()->ContentVersion();
  return hostVersion < 6 ? 0 : hostVersion;
}

bool Movie::HostsVersion8() const {
  for (const Movie* current = this; current; current = HostOf(*current)) {
    if (current->ContentVersion() >= 8) return true;
  }
  return false;
}

bool Movie::IsRootMovie() const { return player.rootMovie == this; }

std::optional<Point> Movie::FrameSizeInPixels() const {
  if (loadError != ParseStatus::Ok || !HeaderParsed()) return std::nullopt;
  return Point{frameRect.Width() / kTwipsPerPixel, frameRect.Height() / kTwipsPerPixel};
}

CharacterRecord* Movie::CreateCharacter(uint16_t id, CharacterType type, TagCode tagCode) {
  if (dictionary_.Contains(id)) return nullptr;
  const auto record = CharacterRecord::Create(*this, id, type, tagCode);
  dictionary_.Add(record);
  return record.get();
}

void Movie::DropCharacter(uint16_t id) {
  if (const auto record = dictionary_.Remove(id)) RetireCharacter(player, *record);
}

void Movie::FreeIdleBitmaps() {
  dictionary_.ForEach([](CharacterRecord& record) {
    auto* bitmap = record.As<BitmapCharacter>();
    if (bitmap && !bitmap->pixels.IsLocked()) bitmap->pixels.Free();
  });
}

CharacterRecord* Movie::FindExport(std::string_view name) const {
  if (CharacterRecord* own = names.FindExport(name)) return own;
  // Movies may import from one another in a circle.
  std::vector<const Movie*> visited;
  std::vector<const Movie*> pending = {this};
  while (!pending.empty()) {
    const Movie* current = pending.back();
    pending.pop_back();
    if (!current || std::find(visited.begin(), visited.end(), current) != visited.end()) continue;
    if (CharacterRecord* found = current->names.FindExport(name)) return found;
    visited.push_back(current);
    pending.push_back(current->hostingMovie);
    if (!current->imports_ || current->ContentVersion() < 6) continue;
    const auto& sources = current->imports_->Sources();
    for (auto source = sources.rbegin(); source != sources.rend(); ++source) pending.push_back(source->Get());
  }
  return nullptr;
}

CharacterRecord* Movie::FindFontByName(std::string_view name, FontStyle style) const {
  return names.FindFont(name, style);
}

MovieImports& Movie::Imports() {
  if (!imports_) imports_ = std::make_unique<MovieImports>(*this);
  return *imports_;
}

bool Movie::LinkAwaitedImport() { return imports_->Ready(); }

}  // namespace lirra
