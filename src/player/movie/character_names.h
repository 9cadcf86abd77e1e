// The names under which a movie's characters are found: export names, and font names with their style. Both
// ignore the case of the letters A to Z.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lirra {

class CharacterRecord;
struct FontStyle;

class CharacterNames {
 public:
  // A name given again passes to the later character.
  void AddExport(std::string_view name, CharacterRecord& record);
  CharacterRecord* FindExport(std::string_view name) const;
  // The first font of a name and style keeps it.
  void AddFont(std::string_view name, FontStyle style, CharacterRecord& font);
  CharacterRecord* FindFont(std::string_view name, FontStyle style) const;
  void Clear();

 private:
  // The entry of a character that has been dropped is dead, and its name is free again.
  using Table = std::unordered_map<std::string, std::shared_ptr<CharacterRecord>>;

  static CharacterRecord* Find(const Table& table, const std::string& key);

  Table exports_;
  Table fonts_;
};

}  // namespace lirra
