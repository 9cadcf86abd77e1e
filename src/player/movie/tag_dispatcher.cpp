#include "player/movie/tag_dispatcher.h"

#include "player/movie/movie.h"
#include "player/player.h"

namespace lirra {

TagDispatcher::TagDispatcher(Timeline& timeline)
    : timeline_(timeline), movie_(*timeline.movie), player_(timeline.player) {}

ParseStatus TagDispatcher::RunToFrame(int frame) {
  ParseStatus status = ParseStatus::Ok;
  while (timeline_.currentFrame < frame && status == ParseStatus::Ok) status = RunNextTag();
  return status;
}

ParseStatus TagDispatcher::RunNextTag() {
  if (!movie_.load.flags.streamSound && !movie_.ImportsReady()) return ParseStatus::NeedData;
  if (timeline_.flags.endSeen) return ParseStatus::End;
  const BufferRef& tags = timeline_.tags_;
  if (!tags) return ParseStatus::NeedData;
  if (buffer_ != tags.buffer) buffer_ = tags.buffer;

  stream_ = MovieStream(buffer_->Bytes(), timeline_.position_);
  code_ = stream_.ReadTagHeader(tags.end);
  if (code_ == TagCode::Incomplete) return ParseStatus::NeedData;
  if (code_ == TagCode::Corrupt) {
    player_.ReportCorruptData();
    return ParseStatus::Corrupt;
  }
  timeline_.position_ = stream_.TagEnd();
  if (!RunDefinitionTag() && (!timeline_.IsMainTimeline() || movie_.RunsControlTags())) RunControlTag();
  return timeline_.loadError;
}

void TagDispatcher::RunForStreamSound(TagCode code, const BufferRef& body) {
  buffer_ = body.buffer;
  stream_ = MovieStream(body);
  code_ = code;
  if (code == TagCode::Corrupt) player_.ReportCorruptData();
  if (code == TagCode::Sound) DefineSound();
  if (code == TagCode::PlaySound) StartEventSound();
}

CharacterRecord* TagDispatcher::ReadCharacter() { return movie_.FindCharacter(stream_.ReadU16()); }

}  // namespace lirra
