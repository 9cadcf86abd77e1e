// Inflates many small, separate pieces of data through one zlib state, which costs more to set up than most
// of them take to inflate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

struct z_stream_s;

namespace lirra {

class BlockInflater {
 public:
  enum class Outcome { Complete, Unfinished, Damaged };
  struct Result {
    Outcome outcome;
    std::span<const uint8_t> bytes;  // The part of the output that was written.
  };

  BlockInflater();
  ~BlockInflater();

  // Data in the zlib format.
  Result Inflate(std::span<const uint8_t> data, std::span<uint8_t> output);
  // Raw data that may refer back into `history`, as if that had just been inflated.
  Result InflateAfter(std::span<const uint8_t> history, std::span<const uint8_t> data,
                      std::span<uint8_t> output);

 private:
  bool Restart(int windowBits);
  Result Run(std::span<const uint8_t> data, std::span<uint8_t> output);

  std::unique_ptr<z_stream_s> stream_;
};

}  // namespace lirra
