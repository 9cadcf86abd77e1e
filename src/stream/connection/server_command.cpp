#include "stream/connection/server_command.h"

#include "foundation/numbers/int_conversion.h"
#include "player/player.h"
#include "stream/amf/amf_reader.h"

namespace lirra {

std::optional<ServerCommand> ServerCommand::Read(Player& player, std::span<const uint8_t> payload) {
  ServerCommand command;
  command.values_ = AmfReader(player, payload).ReadValues(kMaxValues);
  if (command.values_.size() < kHeadValues || !command.values_[0].IsString()) return std::nullopt;
  command.name_ = player.ValueToText(command.values_[0]);
  return command;
}

int32_t ServerCommand::Transaction() const {
  return values_[1].IsNumber() ? TruncateToInt32(values_[1].AsNumber()) : 0;
}

}  // namespace lirra
