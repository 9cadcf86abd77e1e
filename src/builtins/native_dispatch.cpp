#include "builtins/native_dispatch.h"

namespace lirra {
namespace {

struct NativeClass {
  int id;
  NativeDispatcher dispatcher;
  // The shortcut of each method, for the few classes that have them.
  NativeShortcut (*shortcut)(int32_t methodIndex) = nullptr;
};

constexpr NativeClass kNativeClasses[] = {
    {1, NativePropFlags},
    {2, NativeConstructorTest},
    {3, NativeConversions},
    {4, NativeBinder},
    {5, NativeMouse},
    {9, NativeUpdateAfterEvent},
    {11, NativeCapabilities},
    {12, NativeSecurity},
    {13, NativeIme},
    {14, NativeExternalInterface},
    {100, NativeGlobalFunctions},
    {101, NativeObject},
    {102, NativeTextCase},
    {103, NativeDate},
    {104, NativeTextField},
    {105, NativeButton},
    {106, NativeNumber},
    {107, NativeBoolean},
    {110, NativeTextFormat},
    {111, NativePrintJob},
    {112, NativeMovieClipLoader},
    {113, NativeStyleSheet},
    {200, NativeMath, MathShortcut},
    {250, NativeTimers},
    {251, NativeString},
    {252, NativeArray},
    {253, NativeXml},
    {300, NativeXmlNodeRecord},
    {301, NativeLoadVars},
    {400, NativeXmlSocket},
    {500, NativeSound},
    {600, NativeSelection},
    {666, NativeStage},
    {667, NativeVideo},
    {700, NativeColor},
    {800, NativeKey},
    {900, NativeMovieClip},
    {901, NativeMovieClipDrawing},
    {1021, NativeRedrawRegions},
    {1066, NativeClipboard},
    {1067, NativeTextSnapshot},
    {1100, NativeBitmapData},
    {1101, NativeDropShadowFilter},
    {1102, NativeBlurFilter},
    {1103, NativeGlowFilter},
    {1105, NativeColorTransform},
    {1106, NativeTransform},
    {1107, NativeBevelFilter},
    {1108, NativeGradientFilter},
    {1109, NativeConvolutionFilter},
    {1110, NativeColorMatrixFilter},
    {1111, NativeDisplacementMapFilter},
    {1112, NativeBitmapFilter},
    {1999, NativeAccessibility},
    {2100, NativeNetConnection},
    {2101, NativeNetStream},
    {2102, NativeCamera},
    {2104, NativeMicrophone},
    {2106, NativeSharedObject},
    {2107, NativeSettings},
    {2150, NativeTextRenderer},
    {2151, NativeTextRenderer},
    {2198, NativeRemoteStorageUsage},
    {2200, NativeLocalConnection},
    {2201, NativeProduct},
    {2204, NativeFileReference},
    {2205, NativeFileReferenceList},
    {2341, NativeLocalhostConnection},
};

const NativeClass* FindNativeClass(int classId) {
  for (const NativeClass& nativeClass : kNativeClasses) {
    if (nativeClass.id == classId) return &nativeClass;
  }
  return nullptr;
}

}  // namespace

NativeDispatcher FindNativeDispatcher(int classId) {
  const NativeClass* nativeClass = FindNativeClass(classId);
  return nativeClass ? nativeClass->dispatcher : nullptr;
}

NativeShortcut FindNativeShortcut(int classId, int32_t methodIndex) {
  const NativeClass* nativeClass = FindNativeClass(classId);
  return nativeClass && nativeClass->shortcut ? nativeClass->shortcut(methodIndex) : nullptr;
}

}  // namespace lirra
