// Owners for fontconfig's objects, and typed reads of a pattern's values.
#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>

namespace lirra {

struct FontconfigDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
  void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};

template <typename Object>
using FontconfigPtr = std::unique_ptr<Object, FontconfigDeleter>;

inline void AddPatternText(FcPattern& pattern, const char* property, const std::string& text) {
  FcPatternAddString(&pattern, property, reinterpret_cast<const FcChar8*>(text.c_str()));
}

// Null when the pattern has no such value.
inline const char* PatternText(const FcPattern& pattern, const char* property) {
  FcChar8* text = nullptr;
  FcPatternGetString(&pattern, property, 0, &text);
  return reinterpret_cast<const char*>(text);
}

// 0 when the pattern has no such value.
inline int PatternInteger(const FcPattern& pattern, const char* property) {
  int value = 0;
  FcPatternGetInteger(&pattern, property, 0, &value);
  return value;
}

// A pattern for fonts that can be drawn at any size.
inline FontconfigPtr<FcPattern> NewOutlinePattern() {
  FontconfigPtr<FcPattern> pattern(FcPatternCreate());
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  return pattern;
}

}  // namespace lirra
