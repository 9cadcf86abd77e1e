// What a video object can be attached to: a camera or a stream. An object has one source at most, and either
// of the two may go first. All of it happens on the player thread.
#pragma once

#include <optional>
#include <string>

#include "stream/media/media_consumer_list.h"

namespace lirra {

class DisplayObject;

class VideoSource {
 public:
  // The object has no source. `version` is that of the content that asks.
  virtual void AddViewer(DisplayObject& video, int version);
  // At a script's wish; it may run other scripts.
  virtual void RemoveViewer(DisplayObject& video) { ForgetViewer(video); }
  // For an object that is leaving the stage. It runs no script.
  virtual void ForgetViewer(DisplayObject& video) { viewers_.Remove(video); }

  // Where a stream's pictures come from, which decides who may read their pixels.
  virtual std::optional<std::string> SourceUrl() const { return std::nullopt; }

 protected:
  ~VideoSource() = default;

  MediaConsumerList<DisplayObject, VideoSource> viewers_;  // Video objects that are on the stage.
};

}  // namespace lirra
