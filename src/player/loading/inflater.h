// Expands one zlib stream piece by piece. Its end and its first error both stop it for good.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "foundation/memory.h"

struct z_stream_s;

namespace lirra {

class Inflater : public Pooled {
 public:
  Inflater();
  ~Inflater();

  // Takes what it uses off the front of `input`, and returns the number of bytes written.
  size_t Inflate(std::span<const uint8_t>& input, std::span<uint8_t> output);
  bool Failed() const { return state_ == State::Failed; }

 private:
  enum class State { Running, Ended, Failed };

  std::unique_ptr<z_stream_s> stream_;
  State state_ = State::Running;
};

}  // namespace lirra
