#include "text/layout/line_break.h"

#include <algorithm>
#include <span>

#include "foundation/text/c_str.h"
#include "foundation/values/char_text.h"

namespace lirra::LineBreak {
namespace {

struct CodeRange {
  char16_t first;
  char16_t last = first;
};

// Each list is in ascending order.
// clang-format off
constexpr CodeRange kOpeners[] = {
    {0x0028}, {0x005B}, {0x007B}, {0x00A0}, {0x0F0C}, {0x0F3A}, {0x0F3C}, {0x169B}, {0x2007}, {0x2011},
    {0x201A}, {0x201E}, {0x202F}, {0x2045}, {0x207D}, {0x208D}, {0x2329}, {0x3008}, {0x300A}, {0x300C},
    {0x300E}, {0x3010}, {0x3014}, {0x3016}, {0x3018}, {0x301A}, {0x301D}, {0xFD3E}, {0xFE35}, {0xFE37},
    {0xFE39}, {0xFE3B}, {0xFE3D}, {0xFE3F}, {0xFE41}, {0xFE43}, {0xFE59}, {0xFE5B}, {0xFE5D}, {0xFEFF},
    {0xFF08}, {0xFF3B}, {0xFF5B}, {0xFF62},
};
constexpr CodeRange kClosers[] = {
    {0x0021}, {0x0029}, {0x002C}, {0x002E}, {0x003A, 0x003B}, {0x003F}, {0x005D}, {0x007D}, {0x00A0},
    {0x0589}, {0x0E5A, 0x0E5B}, {0x0F0C}, {0x0F3B}, {0x0F3D}, {0x169C}, {0x17D4}, {0x17D6, 0x17DA},
    {0x2007}, {0x2011}, {0x202F}, {0x203C}, {0x2044}, {0x2046}, {0x207E}, {0x208E}, {0x232A},
    {0x3001, 0x3002}, {0x3005}, {0x3009}, {0x300B}, {0x300D}, {0x300F}, {0x3011}, {0x3015}, {0x3017},
    {0x3019}, {0x301B, 0x301C}, {0x301E, 0x301F}, {0x3041}, {0x3043}, {0x3045}, {0x3047}, {0x3049},
    {0x3063}, {0x3083}, {0x3085}, {0x3087}, {0x308E}, {0x309B, 0x309E}, {0x30A1}, {0x30A3}, {0x30A5},
    {0x30A7}, {0x30A9}, {0x30C3}, {0x30E3}, {0x30E5}, {0x30E7}, {0x30EE}, {0x30F5, 0x30F6}, {0x30FB},
    {0x30FD}, {0xFD3F}, {0xFE36}, {0xFE38}, {0xFE3A}, {0xFE3C}, {0xFE3E}, {0xFE40}, {0xFE42}, {0xFE44},
    {0xFE50}, {0xFE52}, {0xFE54, 0xFE57}, {0xFE5A}, {0xFE5C}, {0xFE5E}, {0xFEFF}, {0xFF01}, {0xFF09},
    {0xFF0C}, {0xFF0E}, {0xFF1A, 0xFF1B}, {0xFF1F}, {0xFF3D}, {0xFF5D}, {0xFF61}, {0xFF63, 0xFF65},
    {0xFF67, 0xFF70}, {0xFF9E, 0xFF9F},
};
constexpr CodeRange kNumberPrefixes[] = {
    {0x0024}, {0x002B}, {0x002D}, {0x005C}, {0x00A3, 0x00A5}, {0x00B1}, {0x09F2, 0x09F3}, {0x0E3F},
    {0x17DB}, {0x20A0, 0x20A6}, {0x20A8, 0x20AF}, {0x2116}, {0x2212, 0x2213}, {0xFE69}, {0xFF04}, {0xFFE1},
    {0xFFE5, 0xFFE6},
};
constexpr CodeRange kNumberSuffixes[] = {
    {0x0025}, {0x00A2}, {0x00B0}, {0x2030, 0x2037}, {0x20A7}, {0x2103}, {0x2109}, {0x2126}, {0xFE6A},
    {0xFF05}, {0xFFE0},
};
constexpr CodeRange kDbcsOpeners[] = {
    {0x0024}, {0x0028}, {0x005B, 0x005C}, {0x007B}, {0x00A2}, {0x8165}, {0x8167}, {0x8169}, {0x816B},
    {0x816D}, {0x816F}, {0x8171}, {0x8173}, {0x8175}, {0x8177}, {0x8179}, {0x818F, 0x8190}, {0x8192},
};
constexpr CodeRange kDbcsClosers[] = {
    {0x0021}, {0x0025}, {0x0029}, {0x002C}, {0x002E}, {0x003F}, {0x005D}, {0x007D}, {0x00A1},
    {0x00A3, 0x00B0}, {0x00DE, 0x00DF}, {0x8141, 0x814B}, {0x8152, 0x8155}, {0x8158}, {0x815B}, {0x8166},
    {0x8168}, {0x816A}, {0x816C}, {0x816E}, {0x8170}, {0x8172}, {0x8174}, {0x8176}, {0x8178}, {0x817A},
    {0x818B, 0x818E}, {0x8191}, {0x8193}, {0x81F1}, {0x829F}, {0x82A1}, {0x82A3}, {0x82A5}, {0x82A7},
    {0x82C1}, {0x82E1}, {0x82E3}, {0x82E5}, {0x82EC}, {0x8340}, {0x8342}, {0x8344}, {0x8346}, {0x8348},
    {0x8362}, {0x8383}, {0x8385}, {0x8387}, {0x838E}, {0x8395, 0x8396},
};
constexpr CodeRange kDbcsNumberPrefixes[] = {
    {0x8160}, {0x818F, 0x8192}, {0x8197}, {0x81E5, 0x81E8},
};
constexpr CodeRange kDbcsNumberSuffixes[] = {
    {0x818B, 0x818E}, {0x8193}, {0x879F, 0x87B5}, {0x87BD, 0x87C1},
};
// clang-format on

// Latin, Greek and Cyrillic; Armenian and Hebrew; their extensions, punctuation and signs.
constexpr CodeRange kSimpleScripts[] = {{0x0000, 0x04FF}, {0x0530, 0x05FF}, {0x1E00, 0x22FF}};

struct BreakLists {
  std::span<const CodeRange> noBreakAfter;
  std::span<const CodeRange> noBreakBefore;
  std::span<const CodeRange> numberPrefixes;
  std::span<const CodeRange> numberSuffixes;
};

constexpr BreakLists kUnicodeLists{kOpeners, kClosers, kNumberPrefixes, kNumberSuffixes};
constexpr BreakLists kDbcsLists{kDbcsOpeners, kDbcsClosers, kDbcsNumberPrefixes, kDbcsNumberSuffixes};

bool Contains(std::span<const CodeRange> list, char16_t code) {
  const auto range =
      std::partition_point(list.begin(), list.end(), [code](CodeRange r) { return r.last < code; });
  return range != list.end() && range->first <= code;
}

bool BothSimple(char16_t before, char16_t after) {
  return (before | after) < Text::kFirstNonAscii ||
         (Contains(kSimpleScripts, before) && Contains(kSimpleScripts, after));
}

bool IsSpaceOrHyphen(char16_t code) { return code == u' ' || code == u'-'; }

bool AllowedBy(const BreakLists& lists, char16_t before, char16_t after) {
  return !Contains(lists.noBreakAfter, before) && !Contains(lists.noBreakBefore, after) &&
         !(CStr::IsAsciiDigit(after) && Contains(lists.numberPrefixes, before)) &&
         !(CStr::IsAsciiDigit(before) && Contains(lists.numberSuffixes, after));
}

}  // namespace

bool Allowed(char16_t before, char16_t after) {
  if (BothSimple(before, after)) return IsSpaceOrHyphen(before) || IsSpaceOrHyphen(after);
  return AllowedBy(kUnicodeLists, before, after);
}

bool AllowedDbcs(char16_t before, char16_t after, bool doubleByte) {
  if (!doubleByte || (before | after) < Text::kFirstNonAscii) return IsSpaceOrHyphen(before);
  return AllowedBy(kDbcsLists, before, after);
}

bool AllowedForLanguage(char16_t before, char16_t after, uint8_t language) {
  return language == 0 ? IsSpaceOrHyphen(before) : Allowed(before, after);
}

bool AllowedForWrap8(char16_t before, char16_t after, uint8_t language) {
  if (after == u'-' && BothSimple(before, after)) return IsSpaceOrHyphen(before);
  return AllowedForLanguage(before, after, language);
}

}  // namespace lirra::LineBreak
