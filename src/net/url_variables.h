// Decodes URL-encoded text, name=value pairs joined by '&', as it comes from queries and variables loads.
#pragma once

#include <string>
#include <string_view>

namespace lirra {

class ScriptObject;

namespace UrlVariables {

struct Options {
  int version = 0;
  bool keepCodepage = false;            // The text is in the system code page, whatever the version.
  bool raw = false;                     // '+' and the escapes of '%', '&', '+' and '=' stay as they are.
  bool convertEscapes = false;          // Escaped bytes are in the system code page, and become UTF-8.
  bool skipScanWithoutEscapes = false;  // A "useCodepage" item counts only in a text that has a '%'.
};

// Decodes one unit from the front of `text`, which must not be empty, and takes it off.
void DecodeChar(std::string_view& text, std::string& out, const Options& options);
std::string DecodeText(std::string_view text, const Options& options);
// Stores each pair as a member of the object.
void Decode(ScriptObject& object, std::string_view text, Options options);

}  // namespace UrlVariables
}  // namespace lirra
