// TextFormat.getTextExtent: measures a text by laying it out in a field that lives only for the call.
#pragma once

namespace lirra {

class ScriptTextFormat;
struct NativeCall;

void GetTextExtent(NativeCall& call, const ScriptTextFormat& format);

}  // namespace lirra
