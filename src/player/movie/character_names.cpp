#include "player/movie/character_names.h"

#include "foundation/text/c_str.h"
#include "player/movie/character_record.h"

namespace lirra {
namespace {

std::string FontKey(std::string_view name, FontStyle style) {
  return static_cast<char>(style.bold | style.italic << 1 | style.smallText << 2) + CStr::ToLowerAscii(name);
}

}  // namespace

void CharacterNames::AddExport(std::string_view name, CharacterRecord& record) {
  exports_[CStr::ToLowerAscii(name)] = record.shared_from_this();
}

CharacterRecord* CharacterNames::FindExport(std::string_view name) const {
  return Find(exports_, CStr::ToLowerAscii(name));
}

void CharacterNames::AddFont(std::string_view name, FontStyle style, CharacterRecord& font) {
  if (!FindFont(name, style)) fonts_[FontKey(name, style)] = font.shared_from_this();
}

CharacterRecord* CharacterNames::FindFont(std::string_view name, FontStyle style) const {
  return Find(fonts_, FontKey(name, style));
}

void CharacterNames::Clear() {
  exports_.clear();
  fonts_.clear();
}

CharacterRecord* CharacterNames::Find(const Table& table, const std::string& key) {
  const auto found = table.find(key);
  return found == table.end() || found->second->dropped ? nullptr : found->second.get();
}

}  // namespace lirra
