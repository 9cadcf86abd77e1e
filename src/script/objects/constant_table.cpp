#include "script/objects/constant_table.h"

#include <algorithm>
#include <string_view>

#include "player/movie/movie_stream.h"
#include "player/player.h"

namespace lirra {

ConstantTable* ConstantTable::Create(Player& player, std::span<const uint8_t> operand) {
  auto* table = player.gc.New<ConstantTable>();
  const uint16_t count = MovieStream(operand).ReadU16();
  if (count == 0) return table;
  table->atoms_ = player.gc.NewArray<CountedValue>(count);
  if (!table->atoms_) return table;
  table->count_ = count;

  std::string_view texts(reinterpret_cast<const char*>(operand.data()), operand.size());
  texts.remove_prefix(sizeof count);
  for (CountedValue& atom : std::span(table->atoms_.Get(), count)) {
    const std::string_view text = texts.substr(0, texts.find('\0'));
    atom = player.InternInScope(text);
    texts.remove_prefix(std::min(text.size() + 1, texts.size()));
  }
  return table;
}

}  // namespace lirra
