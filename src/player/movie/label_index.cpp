#include "player/movie/label_index.h"

#include <algorithm>

#include "foundation/text/c_str.h"
#include "player/movie/movie_stream.h"

namespace lirra {

void LabelIndex::Update(const BufferRef& tags) {
  MovieStream stream(tags.From(tags.offset + scanned_));
  const int32_t available = stream.TagEnd();
  while (!corrupt_) {
    const TagCode code = stream.ReadTagHeader(available);
    if (code == TagCode::Incomplete) return;
    corrupt_ = code == TagCode::Corrupt;
    if (code == TagCode::ShowFrame) ++frame_;
    if (code == TagCode::Label) {
      if (const auto label = stream.ReadStringInTag()) frames_[CStr::ToLowerAscii(*label)].push_back(frame_);
    }
    stream.SkipToTagEnd();
    scanned_ = stream.Position() - tags.offset;
  }
}

int LabelIndex::Find(std::string_view label, int firstFrame) const {
  if (frames_.empty()) return -1;
  const auto found = frames_.find(CStr::ToLowerAscii(label));
  if (found == frames_.end()) return -1;
  const auto frame = std::lower_bound(found->second.begin(), found->second.end(), firstFrame);
  return frame == found->second.end() ? -1 : *frame;
}

}  // namespace lirra
