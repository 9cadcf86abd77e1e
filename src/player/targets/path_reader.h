// Takes a target path apart, name by name. Dots separate names only until the first "/" or "..".
#pragma once

#include <string_view>

namespace lirra {

class PathReader {
 public:
  PathReader(std::string_view path, bool dotsSeparate, bool colonInNames = false)
      : rest_(path), dotsSeparate_(dotsSeparate), colonInNames_(colonInNames) {}

  // Takes the "/" with which an absolute path begins; false when there is none.
  bool SkipLeadingSlash();
  // Empty between two separators, and when only a ":" was left.
  std::string_view NextName();
  bool AtEnd() const { return rest_.empty(); }

 private:
  bool IsSeparatingColon(size_t position) const;

  std::string_view rest_;
  bool dotsSeparate_;
  const bool colonInNames_;
};

}  // namespace lirra
