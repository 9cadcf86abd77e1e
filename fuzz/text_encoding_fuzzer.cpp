// Any bytes, taken as text in any encoding, become UTF-8 that survives a round trip through 16-bit units.
#include <cstdlib>
#include <iterator>

#include "foundation/bytes/byte_reader.h"
#include "foundation/text/str_buf.h"
#include "foundation/text/text_encoding.h"
#include "foundation/text/utf16.h"
#include "foundation/text/utf8.h"
#include "platform/code_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lirra;
  constexpr int kCodePages[] = {874, 932, 936, 949, 950, 1252, 1255, 1258};
  ByteReader reader({data, size});
  CodePage::SetSystem(kCodePages[reader.ReadU8() % std::size(kCodePages)]);
  const std::string_view bytes = AsText(reader.Rest());

  const std::string text = Text::ToUtf8ByEncoding(Text::SkipBom(bytes), Text::DetectBom(bytes));
  const std::u16string units = Utf8::ToUtf16(text);
  if (Utf8::ToUtf16(Utf16::ToUtf8(units)) != units) std::abort();

  StrBuf buffer(StrBuf::Escaped(bytes, false));
  buffer.AppendUrlEncoded(bytes, Text::kFirstUtf8Version, true, true);
  buffer.AppendFormat(bytes, 1, bytes);
  return 0;
}
