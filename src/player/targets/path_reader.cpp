#include "player/targets/path_reader.h"

#include "player/targets/target_path.h"

namespace lirra {

bool PathReader::SkipLeadingSlash() {
  if (!rest_.starts_with('/')) return false;
  rest_.remove_prefix(1);
  dotsSeparate_ = false;
  return true;
}

bool PathReader::IsSeparatingColon(size_t position) const {
  const std::string_view text = rest_.substr(position);
  return !colonInNames_ && text.starts_with(':') && !text.starts_with(":/");
}

std::string_view PathReader::NextName() {
  while (IsSeparatingColon(0)) rest_.remove_prefix(1);
  size_t length = 0;
  bool separated = false;
  for (; length < rest_.size(); ++length) {
    const char c = rest_[length];
    if (c == '/' || rest_.substr(length, 2) == "..") dotsSeparate_ = false;
    separated = c == '/' || (c == '.' && dotsSeparate_) || IsSeparatingColon(length);
    if (separated || length == TargetPath::kMaxNameLength) break;
  }
  const std::string_view name = rest_.substr(0, length);
  rest_.remove_prefix(length + separated);
  return name;
}

}  // namespace lirra
