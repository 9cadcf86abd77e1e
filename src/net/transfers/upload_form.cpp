#include "net/transfers/upload_form.h"

#include "foundation/numbers/num.h"

namespace lirra {
namespace {

std::string MakeBoundary(int32_t timeMs) {
  constexpr int kGroups = 10;
  std::string boundary(kGroups, '-');
  int32_t bits = Num::Hash(timeMs);
  for (int group = 0; group < kGroups; ++group, bits >>= 3) {
    const int offset = bits & 7;
    boundary += static_cast<char>((bits & 1 ? 'D' : 'a') + offset);
    boundary += static_cast<char>((bits & 2 ? 'F' : 'e') + offset);
    boundary += static_cast<char>('0' + offset);
  }
  return boundary;
}

// As browsers do it, so that a name cannot end its field and begin another.
std::string EscapeFormName(std::string_view name) {
  std::string escaped;
  for (const char c : name) {
    switch (c) {
      case '"': escaped += "%22"; break;
      case '\r': escaped += "%0D"; break;
      case '\n': escaped += "%0A"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace

UploadForm::UploadForm(std::string_view fileName, int32_t timeMs) {
  const std::string boundary = MakeBoundary(timeMs);
  const std::string field = "--" + boundary + "\r\nContent-Disposition: form-data; name=";
  const std::string name = EscapeFormName(fileName);
  contentTypeHeader = "Content-Type: multipart/form-data; boundary=" + boundary;
  head = field + "\"Filename\"\r\n\r\n" + name + "\r\n";
  head += field + "\"Filedata\"; filename=\"" + name + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
  tail = "\r\n" + field + "\"Upload\"\r\n\r\nSubmit Query\r\n--" + boundary + "--";
}

}  // namespace lirra
