#include "net/sockets/send_ring.h"

#include <algorithm>
#include <bit>

namespace lirra {

bool SendRing::Append(std::span<const uint8_t> bytes) {
  if (bytes.size() > kMaxSize - size_) return false;
  if (size_ + bytes.size() > data_.size()) Grow(size_ + bytes.size());

  const size_t end = (start_ + size_) % data_.size();
  const size_t beforeWrap = std::min(bytes.size(), data_.size() - end);
  std::copy_n(bytes.begin(), beforeWrap, data_.begin() + end);
  std::copy(bytes.begin() + beforeWrap, bytes.end(), data_.begin());
  size_ += bytes.size();
  return true;
}

std::span<const uint8_t> SendRing::Front() const {
  return std::span(data_).subspan(start_, std::min(size_, data_.size() - start_));
}

void SendRing::Consume(size_t count) {
  size_ -= count;
  start_ = size_ == 0 ? 0 : (start_ + count) % data_.size();
}

void SendRing::Grow(size_t needed) {
  std::rotate(data_.begin(), data_.begin() + start_, data_.end());
  start_ = 0;
  data_.resize(std::bit_ceil(needed));
}

}  // namespace lirra
