// The global functions on text, and the small classes that movies reach by number alone.
#include <string>
#include <string_view>

#include "builtins/native_dispatch.h"
#include "builtins/xml/xml_entities.h"
#include "debugger/debugger_client.h"
#include "foundation/numbers/num.h"
#include "foundation/text/c_str.h"
#include "foundation/text/text_encoding.h"
#include "foundation/values/char_text.h"
#include "foundation/values/number_text.h"
#include "foundation/values/utf16_buf.h"
#include "net/url_variables.h"
#include "player/player.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class GlobalFunction { Escape, Unescape, ParseInt, ParseFloat, Trace, EscapeXml };
enum class TextCaseMethod { ToUpperCase };

double ParseRadix(std::string_view text, int32_t radix) {
  if (radix < Number::kMinRadix || radix > Number::kMaxRadix) return kNaN;
  text = Text::SkipBlanks(text);
  const bool negative = Number::ParseSign(text);
  double value = 0;
  size_t count = 0;
  for (; count < text.size(); ++count) {
    const int digit = Number::DigitValue(text[count]);
    if (digit < 0 || digit >= radix) break;
    value = value * radix + digit;
  }
  return count == 0 ? kNaN : negative ? -value : value;
}

void GlobalParseInt(NativeCall& call) {
  const std::string text = call.Text(0);
  const bool hexadecimal = Number::HasHexPrefix(text);
  const int32_t radix = call.IntOr(1, hexadecimal ? 16 : Number::IsOctalText(text) ? 8 : 10);
  // The prefix is skipped whatever the radix. A sign counts as part of it, which leaves the "x" in the way.
  call.Return(ParseRadix(std::string_view(text).substr(hexadecimal ? Number::kHexPrefixLength : 0), radix));
}

void GlobalEscape(NativeCall& call) {
  const std::string text = call.Text(0);
  StrBuf escaped;
  escaped.AppendUrlEncoded(text, call.Version(), false, call.player.UseCodepage());
  call.Return(escaped.Str());
}

void GlobalUnescape(NativeCall& call) {
  const std::string text = call.Text(0);
  const bool useCodepage = call.player.UseCodepage();
  const std::string bytes =
      UrlVariables::DecodeText(text, {.version = call.Version(), .keepCodepage = useCodepage});
  call.Return(Text::ToContentEncoding(bytes, call.Version(), useCodepage));
}

void GlobalTrace(NativeCall& call) {
  const std::string text = call.Text(0);
  call.player.debugger->SendTrace(text);
}

void GlobalEscapeXml(NativeCall& call) {
  Utf16Buf escaped;
  Xml::AppendEscaped(escaped, call.String(0)->Units());
  call.Return(escaped.ToString(call.player.gc, call.Version()));
}

}  // namespace

void NativeGlobalFunctions(NativeCall& call) {
  if (!call.Has(0)) return;
  switch (call.Method<GlobalFunction>()) {
    case GlobalFunction::Escape: return GlobalEscape(call);
    case GlobalFunction::Unescape: return GlobalUnescape(call);
    case GlobalFunction::ParseInt: return GlobalParseInt(call);
    case GlobalFunction::ParseFloat:
      return call.Return(Number::ParseDouble(call.Text(0), false).value_or(kNaN));
    case GlobalFunction::Trace: return GlobalTrace(call);
    case GlobalFunction::EscapeXml: return GlobalEscapeXml(call);
  }
}

// Only the Latin letters change. A character of several bytes is one unit, so none of its bytes passes for
// one.
void NativeTextCase(NativeCall& call) {
  const bool toUpper = call.Method<TextCaseMethod>() == TextCaseMethod::ToUpperCase;
  std::u16string units = Text::ContentBytesToUnits(call.player.ValueToText(call.thisValue), call.Version());
  for (char16_t& unit : units) {
    if (!CStr::IsAsciiLetter(unit)) continue;
    const auto letter = static_cast<char>(unit);
    unit = toUpper ? CStr::ToUpperAscii(letter) : CStr::ToLowerAscii(letter);
  }
  call.Return(units);
}

void NativeConstructorTest(NativeCall& call) {
  const RunFrame* frame = call.player.runFrames.Top();
  call.Return(frame && frame->kind == FrameKind::Construct);
}

}  // namespace lirra
