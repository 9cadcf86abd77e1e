// One loaded file: a level, the content of a clip, a library of imported characters, or an image or sound
// wrapped into a movie. It is its own main timeline, and owns the file's buffer, its characters and their
// names. It plays while it arrives: the frames up to framesLoaded are whole, and the rest is waited for.
//
// Loads of anything else (variables, XML, policy files) also end in a Movie, which collects their bytes,
// delivers them and disposes of itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/geometry/point.h"
#include "foundation/geometry/rect.h"
#include "net/url/url.h"
#include "player/loading/load_state.h"
#include "player/movie/character_dictionary.h"
#include "player/movie/character_names.h"
#include "player/movie/timeline.h"
#include "script/interpreter/code_cache.h"

namespace lirra {

class ClipLoadRequest;
class DebugTables;
class JpegDecoder;
class MovieImports;
enum class CharacterType : uint8_t;
enum class StepMode;
enum class TagCode : int16_t;
struct AntialiasTable;

// What the TextRenderer class has chosen for a movie.
struct TextRendererChoice {
  enum class Mode : uint8_t { NotSet, Off, On };

  Mode mode = Mode::NotSet;
  int maxLevel = 4;
  std::vector<std::shared_ptr<AntialiasTable>> tables;
};

class Movie : public Timeline {
 public:
  // framesLoaded once the whole file is there.
  static constexpr int kAllFramesLoaded = 16000;

  // The movie has no script object before SetPlayer.
  static Movie* Create(Player& player);
  void SetPlayer();
  void Dispose() override;
  // Empties the movie, so that it can take another file.
  void Unload();
  // Makes this a second playhead over a file that has already arrived.
  void ShareDataOf(const Movie& source);
  SharedRef<Movie> Ref() { return SharedRef<Movie>(SelfCell()); }

  // ---- File and header ----

  // Null until the first eight bytes have arrived. It always holds a plain, uncompressed movie.
  const std::shared_ptr<MovieBuffer>& Buffer() const { return buffer_; }
  void AdoptBuffer(std::shared_ptr<MovieBuffer> buffer) { buffer_ = std::move(buffer); }
  bool HoldsData() const { return buffer_ != nullptr; }
  bool HeaderParsed() const { return static_cast<bool>(Tags()); }
  bool IsFullyLoaded() const { return buffer_ && buffer_->IsFull(); }
  // The progress that scripts see; a compressed movie counts its inflated bytes. The total may be -1.
  int64_t BytesLoaded() const;
  int64_t BytesTotal() const;
  // Reads the header when it is there, and counts the frames that have arrived since the last call.
  void ParseHeader();

  // Before its header a movie goes by its host.
  int ContentVersion() const { return version != 0 ? version : InheritedContentVersion(); }
  bool HostsVersion8() const;
  bool IsRootMovie() const;
  // Width and height; nothing without a good header.
  std::optional<Point> FrameSizeInPixels() const;
  // False for a library movie, which only defines characters, unless it is a streaming sound.
  bool RunsControlTags() const { return !isLibrary || load.flags.streamSound; }

  // ---- Characters ----

  // Follows import aliases.
  CharacterRecord* FindCharacter(uint16_t id) const { return dictionary_.Find(id); }
  // Null when the id is taken: the first definition wins.
  CharacterRecord* CreateCharacter(uint16_t id, CharacterType type, TagCode tagCode);
  void DropCharacter(uint16_t id);
  void FreeIdleBitmaps();
  // Also searches the movies imported from, from version 6 on, and then the hosting movie.
  CharacterRecord* FindExport(std::string_view name) const;
  CharacterRecord* FindFontByName(std::string_view name, FontStyle style) const;
  // False while the movie waits for an import source; links the source when it has arrived.
  bool ImportsReady() { return !imports_ || LinkAwaitedImport(); }
  MovieImports& Imports();

  // ---- Loading (player/loading) ----

  // One chunk of a load, of whatever kind.
  void ReceiveData(std::span<const uint8_t> bytes);
  // One chunk of a movie file. OnDataProcessed follows it.
  void ReceiveMovieData(std::span<const uint8_t> bytes);
  // Starts the root movie, or sends a clip's load event, once there is a frame to show.
  void OnDataProcessed();
  // The end of the bytes: an image or an event sound becomes a movie now.
  void FinishByKind();
  // Delivers what was loaded. `version` is the content version in force.
  void FinishLoad(bool success, int version);
  void BeginPolicyWait();
  void FinishAfterPolicy(bool allowed);
  void SetExpectedSize(int64_t size);
  void SetBytesTotal(int64_t size);

  // ---- Debugging (debugger/) ----

  DebugTables& GetDebugTables();
  void ScanForSymbolsTags();
  void LoadDebugSymbols();
  void SetSymbolsId(std::span<const uint8_t> id);
  void ClearDebugTables();
  // Whether to stop before the action at this file offset; the debugger has then been told.
  bool DebugStopCheck(int32_t offset, int runDepth);
  void DebuggerStep(StepMode mode);

  Url url;           // Where the bytes came from, after redirects.
  Url textUrl;       // The same before redirects.
  Url requestedUrl;  // As asked for, by which a second import finds the movie.

  int version = 0;  // From the header; 0 before it.
  bool caseSensitive = false;
  Rect frameRect;
  int32_t frameRate = 0;  // 16.16 frames a second.
  int frameInterval = 0;  // In milliseconds.
  // The last whole frame, -1 for none. The mixer thread reads it too.
  std::atomic<int> framesLoaded = -1;

  bool isLibrary = false;  // An import source or a sound load: it is on the library chain and has no clip.
  GcPtr<Movie> nextMovie;  // In the level chain or the library chain.
  LoadState load;
  std::unique_ptr<ClipLoadRequest> clipLoaderRequest;
  bool loadInitSent = false;

  CharacterNames names;
  CodeCache codeCache;
  std::unique_ptr<JpegDecoder> jpegTables;
  TextRendererChoice textRenderer;

 private:
  friend class Gc;

  explicit Movie(Player& player);
  ~Movie() override;

  int InheritedContentVersion() const;
  bool LinkAwaitedImport();
  void ClearDefinitions();
  bool ReadHeaderFields();
  void CountArrivedFrames();

  std::shared_ptr<MovieBuffer> buffer_;
  int32_t scanMark_ = 0;  // The first tag that has not been counted towards framesLoaded.
  CharacterDictionary dictionary_;
  std::unique_ptr<MovieImports> imports_;
  std::unique_ptr<DebugTables> debugTables_;
  int32_t symbolsScanMark_ = 0;  // How far the first frame is known to ask for no symbols.
  bool disposing_ = false;
};

}  // namespace lirra
