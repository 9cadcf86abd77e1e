// A picture that is converted to RGB only where it is drawn, such as a decoded video frame. Callers ask only
// for pixels inside the size of the BitmapBuffer that it is attached to.
#pragma once

#include <cstdint>
#include <span>

namespace lirra {

class ExternalPixels {
 public:
  virtual ~ExternalPixels() = default;

  // The pixels of row y from column x on, as 0xAARRGGBB.
  virtual void ConvertRow32(int x, int y, std::span<uint32_t> out) = 0;
  virtual uint32_t Pixel32(int x, int y) = 0;

  // The same as 5-6-5 or 5-5-5 words.
  virtual void ConvertRow16(int x, int y, std::span<uint16_t> out, bool rgb565) = 0;
  virtual uint16_t Pixel16(int x, int y, bool rgb565) = 0;
};

}  // namespace lirra
