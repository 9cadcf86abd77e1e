// The variable-length codes of ITU-T H.263, under that standard's names, and the small rules of the
// macroblock layer that decoder and encoder must share.
#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/bytes/bit_reader.h"
#include "video/h263/bit_writer.h"

namespace lirra::H263 {

// A prefix code for consecutive values.
class CodeTable {
 public:
  CodeTable(int firstValue, std::initializer_list<std::string_view> codes);

  // Nothing, and no bit consumed, for bits that begin no code.
  std::optional<int> Decode(BitReader& bits) const {
    const Entry entry = entries_[bits.PeekBits(longest_)];
    bits.SkipBits(entry.length);
    return entry.length != 0 ? std::optional<int>(entry.value) : std::nullopt;
  }
  void Put(int value, BitWriter& bits) const {
    const Code code = codes_[value - firstValue_];
    bits.Write(code.bits, code.length);
  }

 private:
  struct Code {
    uint16_t bits;
    uint8_t length;
  };
  struct Entry {
    int8_t value;
    uint8_t length;
  };

  int firstValue_;
  int longest_ = 0;
  std::vector<Code> codes_;
  std::vector<Entry> entries_;  // By the next `longest_` bits.
};

struct CodeTables {
  static const CodeTables& Get();

  // Four times the macroblock type, counted from Intra in intra pictures, plus the coded chroma blocks.
  CodeTable intraMcbpc;
  CodeTable interMcbpc;
  CodeTable cbpy;   // The coded luma blocks; of an inter macroblock, those that are not.
  CodeTable mvd;    // One component of a vector, less its prediction.
  CodeTable tcoef;  // An index of kCoefficientEvents, or kEscape.
};

inline constexpr int kIntraStuffing = 8;
inline constexpr int kInterStuffing = 20;
inline constexpr int kEscape = 102;

enum class MacroblockType : uint8_t { Inter, InterQ, Inter4V, Intra, IntraQ };

constexpr bool IsIntra(MacroblockType type) { return type >= MacroblockType::Intra; }
constexpr bool ChangesQuantizer(MacroblockType type) {
  return type == MacroblockType::InterQ || type == MacroblockType::IntraQ;
}

// The bit of a block in a macroblock's pattern of coded blocks.
constexpr int CodedBit(int block) { return 32 >> block; }

inline constexpr int kMaxQuantizer = 31;
inline constexpr std::array<int, 4> kQuantizerChanges = {-1, -2, 1, 2};

// The DC level of an intra block for which this code stands.
inline constexpr int kMidGrayDc = 128;
inline constexpr int kMidGrayDcCode = 255;

// A run of zeros and the level after it.
struct CoefficientEvent {
  bool last;
  int run;
  int level;

  auto operator<=>(const CoefficientEvent&) const = default;
};

// In ascending order; a sign bit follows each code.
extern const std::array<CoefficientEvent, kEscape> kCoefficientEvents;
std::optional<int> FindEventCode(bool last, int run, int magnitude);

inline constexpr int kEscapeRunBits = 6;
inline constexpr int kShortLevelBits = 7;
inline constexpr int kLongLevelBits = 11;

constexpr int Dequantize(int level, int quantizer) {
  if (level == 0) return 0;
  const int magnitude = quantizer * (2 * (level < 0 ? -level : level) + 1) - (quantizer % 2 == 0 ? 1 : 0);
  return std::clamp(level < 0 ? -magnitude : magnitude, -2048, 2047);
}

}  // namespace lirra::H263
