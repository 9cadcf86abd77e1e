// Reads any bytes as the records of a symbols file, and uses the tables that come of them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "debugger/symbols/debug_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file = {'K', 'R', 'L'};
  file.insert(file.end(), data, data + size);
  lirra::DebugTables tables;
  uint32_t nextSerial = 1;
  tables.ReadSymbolsFile(file, nextSerial);

  for (auto offset = tables.LineStartAtOrAfter(INT32_MIN); offset && *offset < INT32_MAX;
       offset = tables.LineStartAtOrAfter(*offset + 1)) {
    tables.RegisterNamesAt(*offset);
    const uint32_t location = tables.LocationAt(*offset);
    tables.DisableBreakpoints(location);
    if (!tables.EnableBreakpoints(location) || !tables.IsBreakpoint(*offset)) std::abort();
  }
  return 0;
}
