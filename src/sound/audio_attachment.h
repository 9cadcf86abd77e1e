#pragma once

namespace lirra {

class ScriptObject;
class Timeline;

// Has a clip play the sound of a stream or a microphone; null only ends what it played before.
void AttachAudio(Timeline& clip, ScriptObject* source);

}  // namespace lirra
