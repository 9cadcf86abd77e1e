#include "debugger/symbols/debug_tables.h"

#include <gtest/gtest.h>

#include "debugger/wire_numbers.h"
#include "foundation/bytes/byte_reader.h"

namespace lirra {
namespace {

Wire SampleSymbols() {
  Wire file;
  file.Raw("KRL").U8(6);
  file.U32(2).U32(AtLine(1, 70));  // Ahead of its line.
  file.U32(0).U32(70).U32(9).Text("name").Text("source");
  file.U32(0).U32(70).U32(0).Text("again").Text("");
  for (const auto& [line, offset] : {std::pair(1, 10), {2, 20}, {3, 40}, {2, 40}})
    file.U32(1).U32(70).U32(line).U32(offset);
  file.U32(2).U32(AtLine(2, 70));
  file.U32(5).U32(20).U8(2).U8(1).Text("a").U8(3).Text("b");
  file.U32(5).U32(40).U8(0);
  return file;
}

TEST(DebugTables, HoldWhatASymbolsFileSaysUpToAnUnknownRecord) {
  DebugTables tables;
  uint32_t serial = 5;
  ASSERT_TRUE(tables.ReadSymbolsFile(AsBytes(SampleSymbols().U32(4).U32(1).U32(70).U32(9).U32(45)), serial));
  EXPECT_EQ(serial, 6u);
  ASSERT_EQ(tables.scripts.size(), 1u);
  EXPECT_EQ(std::tie(tables.scripts[5].bitmap, tables.scripts[5].name), std::tuple(9u, "name"));
  EXPECT_EQ(tables.LineStartAtOrBefore(25), 20);
  EXPECT_EQ(tables.LineStartAtOrAfter(25), 40);
  EXPECT_FALSE(tables.LineStartAtOrBefore(5) || tables.LineStartAtOrAfter(41));
  EXPECT_EQ(tables.LocationAt(50), AtLine(2, 5));
  EXPECT_EQ(tables.Breakpoints(), std::set{AtLine(2, 5)});
  EXPECT_TRUE(tables.IsBreakpoint(20) && tables.IsBreakpoint(40) && !tables.IsBreakpoint(10));
  EXPECT_EQ(tables.RegisterNamesAt(39).back().name, "b");
  EXPECT_TRUE(tables.RegisterNamesAt(19).empty() && tables.RegisterNamesAt(40).empty());
}

TEST(DebugTables, RefuseOtherFilesAndInventNothingForACutOne) {
  uint32_t serial = 1;
  for (const char* other : {"KRL", "KRL\5", "MRL\6"})
    EXPECT_FALSE(DebugTables().ReadSymbolsFile(AsBytes(other), serial));
  const std::string file = SampleSymbols();
  for (size_t size = 4; size < file.size(); ++size) {
    DebugTables tables;
    ASSERT_TRUE(tables.ReadSymbolsFile(std::vector<uint8_t>(file.begin(), file.begin() + size), serial));
    EXPECT_LE(tables.serials.size(), 1u);
    EXPECT_FALSE(tables.LineStartAtOrBefore(9));
    if (size == file.find("rce")) {
      EXPECT_EQ(tables.scripts.begin()->second.source, "sou");
    }
  }
}

}  // namespace
}  // namespace lirra
