// The playhead over one stream of tags: the main timeline of a Movie, or one instance of a sprite. Buttons,
// text fields and videos have a timeline without tags, which carries their script object.
//
// A timeline is a collected object and is never deleted. When it leaves the stage it is disposed of: it lets
// go of everything and stays inert until the collector finds it unreachable. Code that holds a timeline
// across a script call may therefore go on using the pointer, and asks IsDisposed() where that matters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/gc/collected_object.h"
#include "foundation/gc/gc_ptr.h"
#include "foundation/values/counted_value.h"
#include "player/actions/clip_actions.h"
#include "player/movie/movie_buffer.h"
#include "player/movie/parse_status.h"
#include "player/movie/shared_ref.h"

namespace lirra {

class AudioSource;
class CharacterRecord;
class ClipRef;
class Display;
class DisplayObject;
class LabelIndex;
class MediaMessage;
class Movie;
class Player;
class ScriptObject;
class SecurityContext;
class StreamSoundPlayer;
class StreamSoundState;
class Timeline;
struct FontStyle;
struct SoundStart;

struct PlayFlags {
  bool loop = true;
  bool playing = true;
  bool loadDispatched = false;    // The placement has sent the load event.
  bool unloadDispatched = false;  // The clip is on its way out: it neither advances nor seeks.
  bool skipNextAdvance = false;   // Its first frame has already been run in this frame.
  bool endSeen = false;
  bool replaying = false;  // Frames before a seek target are being rebuilt, without actions or sounds.
};

enum class SeekMode {
  Play,    // Forward only; every frame on the way runs in full.
  Replay,  // Either way; only the target frame runs its actions and sounds.
  Quiet,   // The same, but not even that one does.
};

class Timeline : public CollectedObject {
 public:
  static Timeline* Create(Player& player);
  virtual void Dispose();
  bool IsDisposed() const { return disposed_; }
  // Puts the timeline on the list that the frame cycle walks, and gives it its script object.
  void AttachDisplay(Display& stage);
  // That of its script object.
  SecurityContext* Context() const;
  SharedRef<Timeline> Ref() { return SharedRef<Timeline>(SelfCell()); }

  // ---- Tags ----

  // Back to no tags, no frames and no error.
  void Reset();
  void StartSprite(CharacterRecord& sprite);
  // Every seek then answers as at the end.
  void StartWithoutTags();
  // From the first tag on; empty while there are none.
  const BufferRef& Tags() const { return tags_; }

  // Whether this is the movie itself rather than one of its sprites.
  bool IsMainTimeline() const;
  int RootContentVersion() const;

  // ---- Frames, counted from 0 ----

  ParseStatus ParseToFrame(int frame);
  ParseStatus SeekFrame(int frame, SeekMode mode);
  void AdvanceFrame(int step = 1);
  void GotoFrameAndStop(int frame);
  // With `rewind`, a timeline that does not loop starts over from its last frame.
  void Play(bool rewind = false);
  void Stop();
  // The first frame from `firstFrame` on that has the label, in any case of the letters A to Z; else -1.
  int FindFrameLabel(std::string_view label, int firstFrame = 0);

  // ---- Children and library ----

  // Gives a level the display object that shows it.
  bool PlaceLevelRoot();
  void RunConstructEvent();
  // Both are called on the parent's timeline.
  DisplayObject* DuplicateClip(Timeline& source, ScriptValue name, int depth, ScriptObject* initObject);
  void UnloadChild(Timeline& child, bool keepEmptyClip);
  // Both ask the owning movie, then the hosting movie.
  CharacterRecord* FindExport(std::string_view name) const;
  CharacterRecord* FindFontByName(std::string_view name, FontStyle style) const;

  // ---- Sound ----

  // `completion` is the Sound object that hears "onSoundComplete". Both tell whether the sound started.
  bool StartSound(uint16_t id, const SoundStart& start, ClipRef* completion = nullptr);
  bool StartSound(uint16_t id, double startSeconds, int loops, ClipRef* completion);
  StreamSoundState& GetStreamSoundState();
  // Null until something needs it.
  StreamSoundState* StreamSoundIfAny() const { return streamSound_.get(); }
  void StopStreamSound();
  // Plays the audio of a stream or a microphone, under the clip's volume and pan. Null only detaches.
  void AttachAudio(AudioSource* source);
  // For the attached source, on any thread.
  void FeedStreamAudio(const MediaMessage& message);
  // Null until a source has been attached. It stays the same while that source is.
  StreamSoundPlayer* StreamAudioIfAny() const { return streamAudio_.get(); }

  Player& player;
  Display* display = nullptr;
  GcPtr<DisplayObject> displayObject;
  GcPtr<Movie> movie;         // Whose dictionary serves the tags; a movie's is itself.
  GcPtr<Movie> hostingMovie;  // Where exports and fonts are looked for next.
  CountedPtr<ScriptObject> scriptObject;
  CountedPtr<ScriptObject> initObject;  // From the placement, until its members have been copied.
  ClipActions clipActions{*this};

  PlayFlags flags;
  ParseStatus loadError = ParseStatus::Ok;  // Anything else is the answer to every seek.
  int currentFrame = -1;
  int frameCount = 0;
  int depth = 0;  // Of the display object; a level's number.

  // The cached target paths; empty until asked for.
  std::string slashPath;
  std::string dotPath;

 protected:
  explicit Timeline(Player& player);
  ~Timeline() override;

  const std::shared_ptr<Timeline*>& SelfCell();
  void StartTags(BufferRef tags);
  void Rewind();
  void DetachAudio();

 private:
  friend class Gc;
  friend class TagDispatcher;

  ParseStatus ReplayTo(int frame, bool quiet);

  BufferRef tags_;
  int32_t position_ = 0;  // The file offset of the next tag.
  bool disposed_ = false;
  std::shared_ptr<LabelIndex> labels_;
  std::shared_ptr<Timeline*> self_;
  std::unique_ptr<StreamSoundState> streamSound_;
  std::unique_ptr<StreamSoundPlayer> streamAudio_;
  AudioSource* audioSource_ = nullptr;
};

}  // namespace lirra
