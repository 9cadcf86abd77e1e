#include "video/screen/block_inflater.h"

#include <zlib.h>

#include <algorithm>

namespace lirra {

BlockInflater::BlockInflater() : stream_(std::make_unique<z_stream>()) {}
BlockInflater::~BlockInflater() { inflateEnd(stream_.get()); }

BlockInflater::Result BlockInflater::Inflate(std::span<const uint8_t> data, std::span<uint8_t> output) {
  return Restart(MAX_WBITS) ? Run(data, output) : Result{Outcome::Damaged, {}};
}

BlockInflater::Result BlockInflater::InflateAfter(std::span<const uint8_t> history,
                                                  std::span<const uint8_t> data, std::span<uint8_t> output) {
  const std::span<const uint8_t> window = history.last(std::min<size_t>(history.size(), 1 << MAX_WBITS));
  const bool primed = Restart(-MAX_WBITS) && inflateSetDictionary(stream_.get(), window.data(),
                                                                  static_cast<uInt>(window.size())) == Z_OK;
  return primed ? Run(data, output) : Result{Outcome::Damaged, {}};
}

bool BlockInflater::Restart(int windowBits) {
  return (stream_->state ? inflateReset2(stream_.get(), windowBits)
                         : inflateInit2(stream_.get(), windowBits)) == Z_OK;
}

BlockInflater::Result BlockInflater::Run(std::span<const uint8_t> data, std::span<uint8_t> output) {
  stream_->next_in = const_cast<uint8_t*>(data.data());
  stream_->avail_in = static_cast<uInt>(data.size());
  stream_->next_out = output.data();
  stream_->avail_out = static_cast<uInt>(output.size());
  const int status = inflate(stream_.get(), Z_FINISH);
  const Outcome outcome = status == Z_STREAM_END  ? Outcome::Complete
                          : status == Z_BUF_ERROR ? Outcome::Unfinished
                                                  : Outcome::Damaged;
  return {outcome, output.first(output.size() - stream_->avail_out)};
}

}  // namespace lirra
