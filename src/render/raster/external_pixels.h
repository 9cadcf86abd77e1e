// A picture that is converted to RGB only where it is drawn, such as a decoded video frame. Callers ask only
// for pixels inside the size of the BitmapBuffer that it is attached to.
//
// A picture drawn larger than it is takes the same stretch of a row for several rows of the screen, so the
// last stretch converted for a scaled span is kept. The owner forgets it whenever its picture changes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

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

  // As ConvertRow32 and ConvertRow16 would give them; good until the next call on this picture.
  std::span<const uint32_t> CachedRow32(int x, int y, int count);
  std::span<const uint16_t> CachedRow16(int x, int y, int count, bool rgb565);

 protected:
  void ForgetCachedRow() { cached_ = {}; }

 private:
  enum class Depth : uint8_t { None, Argb32, Rgb555, Rgb565 };
  struct CachedStretch {
    Depth depth = Depth::None;
    int x = 0;
    int y = 0;
    int count = 0;
  };

  // Whether the stretch must be converted again; if so it becomes the cached one.
  bool IsStale(Depth depth, int x, int y, int count);

  CachedStretch cached_;
  std::vector<uint32_t> row32_;
  std::vector<uint16_t> row16_;
};

}  // namespace lirra
