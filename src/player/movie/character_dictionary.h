// The characters of one movie by id. The first definition of an id wins. Records are shared with the objects
// that show them and with the movies that import them, so dropping an id never pulls a record from under a
// holder.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace lirra {

class CharacterRecord;

class CharacterDictionary {
 public:
  // Follows import aliases.
  CharacterRecord* Find(uint16_t id) const;
  bool Contains(uint16_t id) const { return records_.contains(id); }
  // The record's id must be free.
  void Add(std::shared_ptr<CharacterRecord> record);
  // The record that held the id, if any.
  std::shared_ptr<CharacterRecord> Remove(uint16_t id);
  void Clear() { records_.clear(); }

  template <class Visitor>
  void ForEach(Visitor visit) const {
    for (const auto& entry : records_) visit(*entry.second);
  }

 private:
  std::unordered_map<uint16_t, std::shared_ptr<CharacterRecord>> records_;
};

}  // namespace lirra
