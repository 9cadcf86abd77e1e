// The events that a clip can handle, either with action records from its place tag or with a method of the
// event's name. An event's bit in a set of events, in movie files and in objects alike, is 1 << its index.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lirra {

enum class ClipEvent : int8_t {
  None = -1,
  Load,
  EnterFrame,
  Unload,
  MouseMove,
  MouseDown,
  MouseUp,
  KeyDown,
  KeyUp,
  Data,
  Initialize,
  Press,
  Release,
  ReleaseOutside,
  RollOver,
  RollOut,
  DragOver,
  DragOut,
  KeyPress,
  Construct,

  // The rest only have names: no place tag carries actions for them.
  Changed,
  Scroller,
  LoadStart,
  LoadComplete,
  LoadError,
  LoadProgress,
  LoadInit,
};

inline constexpr std::array<std::string_view, 26> kClipEventNames = {
    "onLoad",           "onEnterFrame", "onUnload",   "onMouseMove",  "onMouseDown",    "onMouseUp",
    "onKeyDown",        "onKeyUp",      "onData",     "onInitialize", "onPress",        "onRelease",
    "onReleaseOutside", "onRollOver",   "onRollOut",  "onDragOver",   "onDragOut",      "",
    "onConstruct",      "onChanged",    "onScroller", "onLoadStart",  "onLoadComplete", "onLoadError",
    "onLoadProgress",   "onLoadInit"};

// The set that holds the given events.
template <class... Events>
constexpr uint32_t EventBits(Events... events) {
  return ((uint32_t{1} << static_cast<int>(events)) | ...);
}

// Events that go to a text field's listeners instead of to a method.
constexpr bool IsBroadcastEvent(ClipEvent event) {
  return event == ClipEvent::Changed || event == ClipEvent::Scroller;
}

// Events whose handler method shows in an object's event mask.
constexpr bool IsHandlerEvent(ClipEvent event) {
  return event >= ClipEvent::Load && event <= ClipEvent::Construct && event != ClipEvent::KeyPress;
}

}  // namespace lirra
