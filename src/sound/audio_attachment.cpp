#include "sound/audio_attachment.h"

#include "player/movie/timeline.h"
#include "player/player.h"
#include "sound/microphone/microphone.h"
#include "sound/microphone/microphone_list.h"
#include "stream/media/net_stream.h"

namespace lirra {

void AttachAudio(Timeline& clip, ScriptObject* source) {
  AudioSource* found = NetStream::Of(source);
  if (!found) found = clip.player.microphones->FindByScriptObject(source);
  if (found || !source) clip.AttachAudio(found);
}

}  // namespace lirra
