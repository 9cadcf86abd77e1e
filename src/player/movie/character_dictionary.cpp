#include "player/movie/character_dictionary.h"

#include "player/movie/character_record.h"

namespace lirra {

CharacterRecord* CharacterDictionary::Find(uint16_t id) const {
  const auto found = records_.find(id);
  return found == records_.end() ? nullptr : found->second->Resolve();
}

void CharacterDictionary::Add(std::shared_ptr<CharacterRecord> record) {
  const uint16_t id = record->id;
  records_.emplace(id, std::move(record));
}

std::shared_ptr<CharacterRecord> CharacterDictionary::Remove(uint16_t id) {
  auto node = records_.extract(id);
  return node ? std::move(node.mapped()) : nullptr;
}

}  // namespace lirra
