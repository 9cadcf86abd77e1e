// The built-in properties of every clip. Actions name them by these numbers, members by these names.
#pragma once

#include <array>
#include <string_view>

namespace lirra {

enum class ClipProperty : int {
  X,
  Y,
  XScale,
  YScale,
  CurrentFrame,
  TotalFrames,
  Alpha,
  Visible,
  Width,
  Height,
  Rotation,
  Target,
  FramesLoaded,
  Name,
  DropTarget,
  Url,
  HighQuality,
  FocusRect,
  SoundBufferTime,
  Quality,
  XMouse,
  YMouse,
};

inline constexpr std::array<std::string_view, 22> kClipPropertyNames = {
    "_x",          "_y",     "_xscale",      "_yscale",    "_currentframe", "_totalframes",  "_alpha",
    "_visible",    "_width", "_height",      "_rotation",  "_target",       "_framesloaded", "_name",
    "_droptarget", "_url",   "_highquality", "_focusrect", "_soundbuftime", "_quality",      "_xmouse",
    "_ymouse"};

}  // namespace lirra
