// The reader of symbols files: "KRL", a version byte, and records that each begin with a 32-bit tag.
#include <algorithm>
#include <utility>

#include "debugger/symbols/debug_tables.h"
#include "foundation/bytes/byte_reader.h"
#include "foundation/text/c_str.h"

namespace lirra {
namespace {

constexpr std::string_view kSymbolsSignature = "KRL";
constexpr uint8_t kOldestSymbolsVersion = 6;

enum class SymbolsRecord : uint32_t { Script = 0, Line = 1, Breakpoint = 2, BuildId = 3, RegisterNames = 5 };

// Of a record that the end of the file cuts short, texts count as far as they go, and numbers not at all.
class SymbolsReader {
 public:
  SymbolsReader(ByteReader reader, DebugTables& tables, uint32_t& nextSerial)
      : reader_(reader), tables_(tables), nextSerial_(nextSerial) {}

  void ReadRecords() {
    while (!reader_.AtEnd()) {
      switch (SymbolsRecord{reader_.ReadU32()}) {
        case SymbolsRecord::Script: ReadScript(); break;
        case SymbolsRecord::Line: ReadLine(); break;
        case SymbolsRecord::Breakpoint: ReadBreakpoint(); break;
        case SymbolsRecord::BuildId: ReadBuildId(); break;
        case SymbolsRecord::RegisterNames: ReadRegisterNames(); break;
        default: return;
      }
    }
  }

 private:
  uint32_t SerialOf(uint32_t scriptId) {
    const auto [entry, isNew] = tables_.serials.try_emplace(scriptId, nextSerial_);
    nextSerial_ += isNew;
    return entry->second;
  }

  std::string ReadText() {
    const std::string_view text = CStr::UpToTerminator(AsText(reader_.Rest()));
    reader_.Skip(text.size() + 1);
    return std::string(text);
  }

  void ReadScript() {
    const uint32_t id = reader_.ReadU32();
    const uint32_t bitmap = reader_.ReadU32();
    if (reader_.Ok()) tables_.scripts.try_emplace(SerialOf(id), DebugScript{bitmap, ReadText(), ReadText()});
  }

  void ReadLine() {
    const uint32_t id = reader_.ReadU32();
    const uint32_t line = reader_.ReadU32();
    const int32_t offset = reader_.ReadS32();
    if (reader_.Ok()) tables_.AddLine(DebugTables::Location(SerialOf(id), line), offset);
  }

  void ReadBreakpoint() {
    const uint16_t id = reader_.ReadU16();
    const uint16_t line = reader_.ReadU16();
    if (reader_.Ok()) tables_.EnableBreakpoints(DebugTables::Location(SerialOf(id), line));
  }

  void ReadBuildId() {
    const std::span<const uint8_t> id = reader_.ReadBytes(tables_.symbolsFileId.size());
    std::copy(id.begin(), id.end(), tables_.symbolsFileId.begin());
  }

  void ReadRegisterNames() {
    const int32_t offset = reader_.ReadS32();
    const size_t count = reader_.ReadU8();
    if (!reader_.Ok()) return;
    std::vector<RegisterName> names;
    while (names.size() < count && !reader_.AtEnd()) names.push_back({reader_.ReadU8(), ReadText()});
    tables_.registerNames[offset] = std::move(names);
  }

  ByteReader reader_;
  DebugTables& tables_;
  uint32_t& nextSerial_;
};

}  // namespace

bool DebugTables::ReadSymbolsFile(std::span<const uint8_t> file, uint32_t& nextSerial) {
  if (file.empty()) return true;
  ByteReader reader(file);
  if (reader.ReadText(kSymbolsSignature.size()) != kSymbolsSignature ||
      reader.ReadU8() < kOldestSymbolsVersion)
    return false;
  symbolsFile.assign(file.begin(), file.end());
  SymbolsReader(reader, *this, nextSerial).ReadRecords();
  return true;
}

}  // namespace lirra
