#include "render/raster/scan/deep_fill_stack.h"

namespace lirra {

bool DeepFillStack::Insert(RasterFill& fill) {
  const Node node = NodeOf(fill);
  const bool shows = covers_.empty() || Below()(*covers_.rbegin(), node);
  all_.insert(node);
  if (fill.pass.covers) covers_.insert(node);
  return shows;
}

bool DeepFillStack::Leave(const RasterFill& fill) {
  const Node node = NodeOf(fill);
  const bool showed = covers_.empty() || !Below()(node, *covers_.rbegin());
  all_.erase(node);
  if (fill.pass.covers) covers_.erase(node);
  return showed;
}

void DeepFillStack::Clear() {
  all_.clear();
  covers_.clear();
}

int DeepFillStack::CountDownToBottom(int limit) const {
  if (all_.empty()) return 0;
  const RasterFill* bottom = Bottom();
  int count = 0;
  for (auto node = all_.rbegin(); count < limit; ++node) {
    ++count;
    if (node->fill == bottom) break;
  }
  return count;
}

bool DeepFillStack::IsAmongTop(const RasterFill& fill, int count) const {
  auto node = all_.rbegin();
  for (int i = 0; i < count && node != all_.rend(); ++i, ++node) {
    if (node->fill == &fill) return true;
  }
  return false;
}

}  // namespace lirra
