#include "net/url_variables.h"

#include <algorithm>

#include "foundation/text/c_str.h"
#include "foundation/text/text_encoding.h"
#include "foundation/text/utf8.h"
#include "net/url/percent_escape.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra::UrlVariables {
namespace {

bool StaysEscaped(char byte, const Options& options) {
  return options.raw && (byte == '%' || byte == '&' || byte == '+' || byte == '=');
}

std::string_view TakeFront(std::string_view& text, size_t count) {
  const std::string_view front = text.substr(0, count);
  text.remove_prefix(front.size());
  return front;
}

void DecodeEscapes(std::string_view& text, std::string& out, const Options& options) {
  auto byte = LeadingEscape(text);
  if (!byte) {
    // A broken escape is dropped, up to and with the character that breaks it.
    TakeFront(text, text.size() > 1 && Num::HexDigitValue(text[1]) >= 0 ? 3 : 2);
  } else if (StaysEscaped(*byte, options)) {
    out += TakeFront(text, kEscapeLength);
  } else if (!options.convertEscapes) {
    out += *byte;
    TakeFront(text, kEscapeLength);
  } else {
    // A double-byte character takes two escapes, so the whole run is converted at once.
    std::string run;
    for (; byte && !StaysEscaped(*byte, options); byte = LeadingEscape(text)) {
      run += *byte;
      TakeFront(text, kEscapeLength);
    }
    out += Text::CodePageToUtf8(run);
  }
}

std::string DecodeUntil(std::string_view& text, std::string_view stops, const Options& options) {
  std::string decoded;
  while (!text.empty() && stops.find(text[0]) == stops.npos) DecodeChar(text, decoded, options);
  return decoded;
}

// Like DecodeUntil, but a field without escapes and without '+' is its own decoding: it is then a view of
// the text, which may be all of a large body, and nothing is copied.
std::string_view TakeField(std::string_view& text, std::string_view stops, const Options& options,
                           std::string& decoded) {
  const bool utf8 = options.version >= Text::kFirstUtf8Version && !options.keepCodepage;
  size_t end = 0;
  while (end < text.size() && stops.find(text[end]) == stops.npos) {
    if (text[end] == '%' || (text[end] == '+' && !options.raw))
      return decoded = DecodeUntil(text, stops, options);
    end += utf8 ? Utf8::SequenceLength(text[end]) : 1;
  }
  return TakeFront(text, end);
}

// "useCodepage", any one character and "true", anywhere in the text.
bool AsksForCodepage(std::string_view text) {
  for (; !text.empty(); text.remove_prefix(1)) {
    const auto rest = CStr::StartsWithNoCase(text, "useCodepage");
    if (rest && !rest->empty() && CStr::StartsWithNoCase(rest->substr(1), "true")) return true;
  }
  return false;
}

}  // namespace

void DecodeChar(std::string_view& text, std::string& out, const Options& options) {
  if (text[0] == '%') return DecodeEscapes(text, out, options);
  if (text[0] == '+' && !options.raw) {
    out += ' ';
    text.remove_prefix(1);
    return;
  }
  const bool utf8 = options.version >= Text::kFirstUtf8Version && !options.keepCodepage;
  out += TakeFront(text, utf8 ? Utf8::SequenceLength(text[0]) : 1);
}

std::string DecodeText(std::string_view text, const Options& options) {
  return DecodeUntil(text, {}, options);
}

void Decode(ScriptObject& object, std::string_view text, Options options) {
  text = CStr::UpToTerminator(text);
  options.raw = false;
  if (!options.skipScanWithoutEscapes || text.find('%') != text.npos) {
    options.keepCodepage |= AsksForCodepage(text);
  }
  const bool converts = options.keepCodepage && options.version >= Text::kFirstUtf8Version;
  // `scratch` holds the field's text when it is not the decoded field itself.
  const auto asContent = [converts](std::string_view decoded, std::string& scratch) {
    decoded = CStr::UpToTerminator(decoded);
    return converts ? std::string_view(scratch = Text::CodePageToUtf8(decoded)) : decoded;
  };

  // A script that decodes a body of millions of fields is held to its time limit. Variables that arrive
  // while no script runs are all set, even after the scripts were stopped: text fields may show them.
  Player& player = object.GetPlayer();
  while (!text.empty() && (player.actionNesting == 0 || player.ContinueNativeLoop())) {
    std::string nameText, valueText;
    const std::string_view name = asContent(TakeField(text, "=&", options, nameText), nameText);
    if (text.starts_with('=')) text.remove_prefix(1);
    const std::string_view value = asContent(TakeField(text, "&", options, valueText), valueText);
    TakeFront(text, 1);
    if (!name.empty()) object.Set(name, value);
  }
}

}  // namespace lirra::UrlVariables
