// The input is two rectangles and a filter-list record, whose filters are applied to a small bitmap in place.

#include "bitmap/filters/filter_list.h"
#include "foundation/bytes/byte_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lirra;
  ByteReader input({data, size});
  const auto coordinate = [&] { return int32_t{static_cast<int8_t>(input.ReadU8())}; };
  const Rect from{coordinate(), coordinate(), coordinate(), coordinate()};
  const Rect to{coordinate(), coordinate(), coordinate(), coordinate()};
  FilterList filters;
  filters.Read(input.Rest());

  const auto bitmap = DibBitmap::Create(19, 13, PixelFormat::Argb32);
  FillRect(*bitmap, {3, 11, 2, 9}, 0x80402010);
  for (const BitmapFilter& filter : filters) filter.Apply({*bitmap, from, *bitmap, to, bitmap->Bounds()});
  return 0;
}
