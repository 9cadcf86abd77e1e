#include "player/loading/inflater.h"

#include <zlib.h>

#include <algorithm>

namespace lirra {

Inflater::Inflater() : stream_(std::make_unique<z_stream>()) {
  if (inflateInit(stream_.get()) != Z_OK) state_ = State::Failed;
}

Inflater::~Inflater() { inflateEnd(stream_.get()); }

size_t Inflater::Inflate(std::span<const uint8_t>& input, std::span<uint8_t> output) {
  if (state_ != State::Running || output.empty()) return 0;
  stream_->next_in = const_cast<Bytef*>(input.data());
  stream_->avail_in = static_cast<uInt>(std::min<size_t>(input.size(), UINT32_MAX));
  stream_->next_out = output.data();
  stream_->avail_out = static_cast<uInt>(std::min<size_t>(output.size(), UINT32_MAX));
  const int result = inflate(stream_.get(), Z_NO_FLUSH);
  if (result == Z_STREAM_END) {
    state_ = State::Ended;
  } else if (result != Z_OK && result != Z_BUF_ERROR) {  // The latter only asks for more input.
    state_ = State::Failed;
  }
  input = input.subspan(stream_->next_in - input.data());
  return stream_->next_out - output.data();
}

}  // namespace lirra
