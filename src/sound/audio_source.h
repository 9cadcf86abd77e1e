// What a clip can be made to play with attachAudio: a network stream or a microphone. Timeline::AttachAudio
// makes and breaks the connection, on the player thread. In between, the source may call the clip's
// FeedStreamAudio from a thread of its own, under a lock that RemoveListener takes too.
#pragma once

namespace lirra {

class Timeline;

class AudioSource {
 public:
  // `link` is the clip's pointer to the source, which the source clears when they part. `version` is that of
  // the content that asks.
  virtual void AddListener(Timeline& clip, AudioSource*& link, int version) = 0;
  virtual void RemoveListener(Timeline& clip) = 0;

 protected:
  ~AudioSource() = default;
};

}  // namespace lirra
