// Finds the action tags of one frame without moving any playhead.
#pragma once

namespace lirra {

class ActionList;
class Timeline;

// Appends each of the frame's action tags to the list. False when the frame has not arrived.
bool AppendFrameActions(Timeline& timeline, int frameNumber, ActionList& list);

}  // namespace lirra
