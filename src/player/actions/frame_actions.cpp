#include "player/actions/frame_actions.h"

#include "player/actions/action_list.h"
#include "player/display/display.h"
#include "player/movie/movie_stream.h"
#include "player/movie/timeline.h"
#include "player/player.h"

namespace lirra {

bool AppendFrameActions(Timeline& timeline, int frameNumber, ActionList& list) {
  const BufferRef& tags = timeline.Tags();
  MovieStream stream(tags);
  const int32_t available = stream.TagEnd();
  int frame = 0;
  while (frame <= frameNumber) {
    const TagCode code = stream.ReadTagHeader(available);
    if (code == TagCode::Corrupt) timeline.player.ReportCorruptData();
    if (code == TagCode::Corrupt || code == TagCode::Incomplete || code == TagCode::End) break;
    if (code == TagCode::ShowFrame) ++frame;
    if (code == TagCode::FrameActions && frame == frameNumber) {
      list.Append(timeline.player, {tags.buffer, stream.Position(), stream.TagEnd()}, &timeline);
    }
    stream.SkipToTagEnd();
  }
  return frame >= frameNumber;
}

bool Player::RunFrameActions(Timeline* timeline, int frameNumber) {
  if (!timeline || frameNumber < 0) return false;
  if (!AppendFrameActions(*timeline, frameNumber, display->actions.normal)) return false;
  RunActions();
  RepaintDirtyRects();
  return true;
}

}  // namespace lirra
