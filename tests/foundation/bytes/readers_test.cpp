#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "foundation/bytes/bit_reader.h"
#include "foundation/bytes/byte_reader.h"

namespace lirra {
namespace {

TEST(ByteReader, ReadsBothByteOrders) {
  const uint8_t bytes[] = {1,    2,    1, 2, 1, 2, 3, 0xFE, 0xFF, 0xFF, 0xFF,
                           0x3F, 0xF8, 0, 0, 0, 0, 0, 0,    'h',  'i',  0};
  ByteReader reader(bytes);
  EXPECT_EQ(reader.ReadU16(), 0x0201);
  EXPECT_EQ(reader.ReadU16Be(), 0x0102);
  EXPECT_EQ(reader.ReadU24Be(), 0x010203u);
  EXPECT_EQ(reader.ReadS32(), -2);
  EXPECT_EQ(reader.ReadDoubleBe(), 1.5);
  EXPECT_EQ(reader.ReadCString(), "hi");
  EXPECT_TRUE(reader.AtEnd() && reader.Ok());
}

TEST(ByteReader, AnOverReadYieldsNothingAndSticks) {
  bool (*const overReads[])(ByteReader&) = {
      [](ByteReader& r) { return r.ReadU32() == 0; },
      [](ByteReader& r) { return r.ReadBytes(SIZE_MAX).empty(); },
      [](ByteReader& r) { return r.ReadCString().empty(); },
      [](ByteReader& r) { return r.Seek(5), r.PeekU8() == 0; },
  };
  for (const auto overRead : overReads) {
    ByteReader reader(AsBytes("abcd"));
    reader.Skip(1);
    EXPECT_TRUE(overRead(reader));
    EXPECT_EQ(reader.ReadU8(), 0);
    reader.Seek(0);
    EXPECT_FALSE(reader.Ok());
  }
}

TEST(BitReader, AgreesWithReadingBitByBitUpToAndPastTheEnd) {
  std::mt19937 random(1);
  for (size_t size = 0; size < 200; ++size) {
    std::vector<uint8_t> bytes(size % 24);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    const auto byteOf = [&](size_t bit) { return bit / 8 < bytes.size() ? bytes[bit / 8] : 0u; };
    BitReader high(bytes);
    LsbBitReader low(bytes);
    for (size_t bit = 0; bit < bytes.size() * 8 + 80;) {
      const int count = static_cast<int>(random() % 33);
      uint32_t highValue = 0, lowValue = 0;
      for (int i = 0; i < count; ++i, ++bit) {
        highValue = highValue << 1 | (byteOf(bit) >> (7 - bit % 8) & 1);
        lowValue |= (byteOf(bit) >> (bit % 8) & 1) << i;
      }
      ASSERT_EQ(high.ReadUBits(count), highValue);
      ASSERT_EQ(low.ReadUBits(count), lowValue);
      ASSERT_EQ(high.Ok(), bit <= bytes.size() * 8);
    }
  }
}

TEST(BitReader, ExtendsSignsAndAligns) {
  BitReader reader(AsBytes("\xCC\x7F"));
  EXPECT_EQ(reader.ReadSBits(3), -2);
  EXPECT_EQ(reader.ReadSBits(3), 3);
  reader.AlignToByte();
  EXPECT_EQ(reader.ReadSBits(8), 127);
  EXPECT_TRUE(reader.Ok());
}

}  // namespace
}  // namespace lirra
