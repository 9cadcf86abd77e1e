#include "foundation/pixels/dib_bitmap.h"

#include <gtest/gtest.h>

namespace lirra {
namespace {

TEST(DibBitmap, PadsRowsAndHonorsTheirOrder) {
  EXPECT_EQ(DibBitmap::Create(33, 1, PixelFormat::Indexed1)->RowBytes(), 8);
  const auto bitmap = DibBitmap::Create(3, 5, PixelFormat::Rgb24, nullptr, RowOrder::BottomUp);
  EXPECT_EQ(bitmap->PixelAddress(2, 0), bitmap->Pixels() + 4 * 12 + 6);
  EXPECT_EQ(bitmap->Row(3) + bitmap->RowStep(), bitmap->Pixels());
}

TEST(DibBitmap, RefusesSizesThatWouldOverflow) {
  const Point sizes[] = {{0, 1}, {1, -1}, {32768, 32768}, {0x40000001, 1}, {INT32_MAX, INT32_MAX}};
  for (const Point size : sizes) EXPECT_EQ(DibBitmap::Create(size.x, size.y, PixelFormat::Argb32), nullptr);
}

}  // namespace
}  // namespace lirra
