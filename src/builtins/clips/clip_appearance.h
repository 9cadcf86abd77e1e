// The methods and properties with which scripts change how a clip is drawn.
#pragma once

namespace lirra {

class DisplayObject;
struct NativeCall;

namespace ClipAppearance {

// Tells whether a mask was set or removed.
bool SetMask(NativeCall& call, DisplayObject& clip);
void GetOpaqueBackground(NativeCall& call, DisplayObject& clip);
void SetOpaqueBackground(NativeCall& call, DisplayObject& clip);
void GetScrollRect(NativeCall& call, DisplayObject& clip);
void SetScrollRect(NativeCall& call, DisplayObject& clip);
void SetTransform(NativeCall& call, DisplayObject& clip);

}  // namespace ClipAppearance
}  // namespace lirra
