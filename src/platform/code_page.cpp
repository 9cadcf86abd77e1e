#include "platform/code_page.h"

#include <iconv.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>

namespace lirra::CodePage {
namespace {

constexpr char kSubstitute = '?';
constexpr const char* kUnitCharset = "UTF-16LE";

std::string_view UserLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    if (const char* value = std::getenv(variable); value && *value) return value;
  }
  return {};
}

std::atomic<int>& SystemSetting() {
  static std::atomic<int> codePage = ForLocale(UserLocale());
  return codePage;
}

// One direction of one code page.
class Converter {
 public:
  Converter(const std::string& from, const std::string& to) : handle_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (IsOpen()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // `fallback` stands in for each input element that cannot be converted.
  template <typename Out, typename In, typename Fallback>
  std::basic_string<Out> Convert(std::basic_string_view<In> input, Fallback fallback) {
    std::basic_string<Out> output;
    output.reserve(input.size());
    while (!input.empty()) {
      if (IsOpen()) input.remove_prefix(ConvertValidPrefix(input, output));
      if (input.empty()) break;
      output += fallback(input.front());
      input.remove_prefix(1);
    }
    return output;
  }

 private:
  bool IsOpen() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Returns the count of input elements used.
  template <typename Out, typename In>
  size_t ConvertValidPrefix(std::basic_string_view<In> input, std::basic_string<Out>& output) {
    auto* source = const_cast<char*>(reinterpret_cast<const char*>(input.data()));
    size_t sourceBytes = input.size() * sizeof(In);
    const auto step = [&](char** from, size_t* fromBytes) {
      std::array<Out, 4096> chunk;
      auto* target = reinterpret_cast<char*>(chunk.data());
      size_t room = sizeof chunk;
      const bool full = iconv(handle_, from, fromBytes, &target, &room) == size_t(-1) && errno == E2BIG;
      output.append(chunk.data(), (sizeof chunk - room) / sizeof(Out));
      return full;
    };
    while (step(&source, &sourceBytes)) {
    }
    // Some code pages hold a letter back in case an accent follows.
    step(nullptr, nullptr);
    return input.size() - sourceBytes / sizeof(In);
  }

  iconv_t handle_;
};

struct ConverterPair {
  explicit ConverterPair(const std::string& charset)
      : decoder(charset, kUnitCharset), encoder(kUnitCharset, charset) {}
  Converter decoder;
  Converter encoder;
};

// Converters have state and are slow to open, so each thread keeps its own.
ConverterPair& ConvertersFor(int codePage) {
  thread_local std::map<int, ConverterPair> converters;
  return converters.try_emplace(codePage, "CP" + std::to_string(codePage)).first->second;
}

// ASCII always stands for itself. So do the five codes that the Western code page leaves unassigned, so that
// any bytes survive a round trip through it.
bool StandsForItself(char16_t code, int codePage) {
  constexpr std::u16string_view kUnassignedWestern = u"\x81\x8D\x8F\x90\x9D";
  return code < 0x80 || (codePage == kWestern && kUnassignedWestern.find(code) != std::u16string_view::npos);
}

}  // namespace

int System() { return SystemSetting(); }

void SetSystem(int codePage) { SystemSetting() = codePage; }

int ForLocale(std::string_view locale) {
  struct Languages {
    int codePage;
    std::string_view names;
  };
  static constexpr Languages kLanguages[] = {
      {kJapanese, " ja "},
      {kSimplifiedChinese, " zh "},
      {kKorean, " ko "},
      {874, " th "},
      {1250, " bs cs hr hu pl ro sk sl sq "},
      {1251, " be bg kk mk ru sr uk "},
      {1253, " el "},
      {1254, " az tr "},
      {1255, " he "},
      {1256, " ar fa ur "},
      {1257, " et lt lv "},
      {1258, " vi "},
  };
  for (const std::string_view region : {"zh_TW", "zh_HK", "zh_MO"}) {
    if (locale.starts_with(region)) return kTraditionalChinese;
  }
  const std::string word = ' ' + std::string(locale.substr(0, locale.find_first_of("_.@"))) + ' ';
  for (const Languages& languages : kLanguages) {
    if (languages.names.find(word) != std::string_view::npos) return languages.codePage;
  }
  return kWestern;
}

bool IsDoubleByte(int codePage) {
  return codePage == kJapanese || codePage == kSimplifiedChinese || codePage == kKorean ||
         codePage == kTraditionalChinese;
}

bool IsLeadByte(uint8_t byte, int codePage) {
  if (codePage == kJapanese) return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  return IsDoubleByte(codePage) && byte >= 0x81 && byte <= 0xFE;
}

std::u16string ToUtf16(std::string_view bytes, int codePage) {
  return ConvertersFor(codePage).decoder.Convert<char16_t>(bytes, [codePage](uint8_t byte) -> char16_t {
    return StandsForItself(byte, codePage) ? byte : kSubstitute;
  });
}

std::string FromUtf16(std::u16string_view units, int codePage) {
  return ConvertersFor(codePage).encoder.Convert<char>(units, [codePage](char16_t unit) {
    return StandsForItself(unit, codePage) ? static_cast<char>(unit) : kSubstitute;
  });
}

}  // namespace lirra::CodePage
