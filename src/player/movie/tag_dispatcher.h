// Carries out the tags of a timeline. Definition tags put characters into the owning movie, once each however
// often they are replayed; control tags act on the timeline and its children. A tag too short for what it
// announces is passed over.
//
// Placing a clip may run a script that seeks, unloads or disposes of this very timeline. So the timeline's
// position is moved past a tag before the tag is carried out, and the dispatcher keeps the bytes alive
// itself.
#pragma once

#include <cstdint>
#include <memory>

#include "player/movie/movie_stream.h"
#include "player/movie/parse_status.h"

namespace lirra {

class CharacterRecord;
class Movie;
class Player;
class Timeline;
enum class CharacterType : uint8_t;

class TagDispatcher {
 public:
  // The timeline must have an owning movie.
  explicit TagDispatcher(Timeline& timeline);

  // Stops once the frame has been shown, or at the first tag that cannot be run.
  ParseStatus RunToFrame(int frame);
  // A sound tag, or a corrupt header, that the stream sound has met ahead of the playhead.
  void RunForStreamSound(TagCode code, const BufferRef& body);

 private:
  ParseStatus RunNextTag();
  // The part of the tag that has not been read.
  BufferRef Rest() const { return {buffer_, stream_.Position(), stream_.TagEnd()}; }
  CharacterRecord* ReadCharacter();

  // In definition_tags.cpp. False for a tag of another kind.
  bool RunDefinitionTag();
  // Reads the id. Null when it is taken.
  CharacterRecord* Define(CharacterType type);
  CharacterRecord* DefineWithBounds(CharacterType type);
  // Takes the rest of the tag as the body; drops the character when its fields did not fit the tag.
  void FinishDefinition(CharacterRecord* record);
  void DefineShape();
  void DefineMorph();
  void DefineButton();
  void DefineTextField();
  void DefineSprite();
  void DefineSound();
  void DefineVideo();
  void AttachToCharacter();
  void ReadJpegTables();
  void ReadExportNames();
  void ReadDebuggerAccess();
  void ReadRunLimits();

  // In font_tags.cpp.
  void DefineFontWithLayout();
  void ReadFontDetails();
  void ReadGlyphZones();

  // In control_tags.cpp.
  void RunControlTag();
  void RunDisplayListTag();
  void PlaceCharacter();
  void PlaceWithFlags();
  bool MaySound() const;
  void StartEventSound();
  void QueueInitActions();
  void ReadVideoFrame();

  Timeline& timeline_;
  Movie& movie_;
  Player& player_;
  std::shared_ptr<MovieBuffer> buffer_;
  MovieStream stream_;
  TagCode code_ = TagCode::End;
};

}  // namespace lirra
