// The dispatchers of the native classes, and the ids by which scripts ask for them. A native function is a
// plain object that names a dispatcher and a method index.
#pragma once

#include "script/objects/object_extension.h"

namespace lirra {

inline constexpr int kObjectClassId = 101;

// Null for an id that no class has.
NativeDispatcher FindNativeDispatcher(int classId);
// Null for a method that has no shortcut.
NativeShortcut FindNativeShortcut(int classId, int32_t methodIndex);

// Binding and the language's own classes.
void NativePropFlags(NativeCall& call);
void NativeBinder(NativeCall& call);
void NativeObject(NativeCall& call);
void NativeString(NativeCall& call);
void NativeArray(NativeCall& call);

// Global functions, numbers and time.
void NativeConstructorTest(NativeCall& call);
void NativeConversions(NativeCall& call);
void NativeUpdateAfterEvent(NativeCall& call);
void NativeGlobalFunctions(NativeCall& call);
void NativeTextCase(NativeCall& call);
void NativeDate(NativeCall& call);
void NativeNumber(NativeCall& call);
void NativeBoolean(NativeCall& call);
void NativeMath(NativeCall& call);
NativeShortcut MathShortcut(int32_t methodIndex);
void NativeTimers(NativeCall& call);

// Input and the stage.
void NativeMouse(NativeCall& call);
void NativeSelection(NativeCall& call);
void NativeStage(NativeCall& call);
void NativeKey(NativeCall& call);

// Clips.
void NativeButton(NativeCall& call);
void NativePrintJob(NativeCall& call);
void NativeMovieClipLoader(NativeCall& call);
void NativeColor(NativeCall& call);
void NativeMovieClip(NativeCall& call);
void NativeMovieClipDrawing(NativeCall& call);
void NativeColorTransform(NativeCall& call);
void NativeTransform(NativeCall& call);

// The system and the host.
void NativeCapabilities(NativeCall& call);
void NativeSecurity(NativeCall& call);
void NativeIme(NativeCall& call);
void NativeExternalInterface(NativeCall& call);
void NativeRedrawRegions(NativeCall& call);
void NativeClipboard(NativeCall& call);
void NativeAccessibility(NativeCall& call);
void NativeLocalConnection(NativeCall& call);
void NativeProduct(NativeCall& call);
void NativeLocalhostConnection(NativeCall& call);

// Data and transfers.
void NativeXml(NativeCall& call);
void NativeXmlNodeRecord(NativeCall& call);
void NativeLoadVars(NativeCall& call);
void NativeXmlSocket(NativeCall& call);
void NativeFileReference(NativeCall& call);
void NativeFileReferenceList(NativeCall& call);

// Text.
void NativeTextField(NativeCall& call);
void NativeTextFormat(NativeCall& call);
void NativeStyleSheet(NativeCall& call);
void NativeTextSnapshot(NativeCall& call);
void NativeTextRenderer(NativeCall& call);

// Bitmaps and filters.
void NativeBitmapData(NativeCall& call);
void NativeDropShadowFilter(NativeCall& call);
void NativeBlurFilter(NativeCall& call);
void NativeGlowFilter(NativeCall& call);
void NativeBevelFilter(NativeCall& call);
void NativeGradientFilter(NativeCall& call);
void NativeConvolutionFilter(NativeCall& call);
void NativeColorMatrixFilter(NativeCall& call);
void NativeDisplacementMapFilter(NativeCall& call);
void NativeBitmapFilter(NativeCall& call);

// Sound, video and streams.
void NativeSound(NativeCall& call);
void NativeVideo(NativeCall& call);
void NativeNetConnection(NativeCall& call);
void NativeNetStream(NativeCall& call);
void NativeCamera(NativeCall& call);
void NativeMicrophone(NativeCall& call);
void NativeSharedObject(NativeCall& call);
void NativeSettings(NativeCall& call);
void NativeRemoteStorageUsage(NativeCall& call);

}  // namespace lirra
