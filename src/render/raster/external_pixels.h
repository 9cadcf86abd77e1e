// A picture that is converted to RGB only where it is drawn, such as a decoded video frame. Callers ask only
// for pixels inside the size of the BitmapBuffer that it is attached to.
//
// A picture drawn larger than it is takes the same stretches of a row for several rows of the screen, so the
// stretches last converted for scaled spans are kept: a few, since a wide picture is drawn in several spans a
// row. The owner forgets them whenever its picture changes.
#pragma once

#include <array>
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
  void ForgetCachedRows() {
    for (Stretch& stretch : stretches_) stretch.depth = Depth::None;
  }

 private:
  enum class Depth : uint8_t { None, Argb32, Rgb555, Rgb565 };
  struct Stretch {
    Depth depth = Depth::None;
    int x = 0;
    int y = 0;
    int count = 0;
    std::vector<uint32_t> pixels32;
    std::vector<uint16_t> pixels16;
  };
  static constexpr size_t kKeptStretches = 8;

  // The kept stretch that holds this one, or a new one whose pixels are still to be converted.
  Stretch& Find(Depth depth, int x, int y, int count, bool& converted);

  std::array<Stretch, kKeptStretches> stretches_;
  size_t next_ = 0;  // The one to replace next.
};

}  // namespace lirra
