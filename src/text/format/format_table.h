// Keeps each distinct format of a field once, under a 16-bit index that never changes. The table only grows until all
// indexes are taken; its owner may then release the unused ones to be given out again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace lirra {

template <typename Format>
class FormatTable {
 public:
  static constexpr size_t kCapacity = size_t{1} << 16;

  size_t Size() const { return entries_.size(); }
  const Format& operator[](uint16_t index) const { return entries_[index]; }

  // Nothing when the format is new and the table is full.
  std::optional<uint16_t> Intern(const Format& format) {
    if (const auto found = indexes_.find(format); found != indexes_.end()) return found->second;
    if (entries_.size() < kCapacity) {
      released_.push_back(static_cast<uint16_t>(entries_.size()));
      entries_.emplace_back();
    }
    if (released_.empty()) return std::nullopt;
    const uint16_t index = released_.back();
    released_.pop_back();
    entries_[index] = format;
    indexes_.emplace(format, index);
    return index;
  }

  void ReleaseAllBut(const std::vector<bool>& used) {
    released_.clear();
    for (size_t index = 0; index < entries_.size(); ++index) {
      if (!used[index]) released_.push_back(static_cast<uint16_t>(index));
    }
    Reindex();
  }

  // Entries may become equal; the first of them is found from then on.
  template <typename Change>
  void ChangeAll(Change change) {
    for (Format& entry : entries_) change(entry);
    Reindex();
  }

 private:
  struct Hasher {
    size_t operator()(const Format& format) const { return format.Hash(); }
  };

  void Reindex() {
    std::vector<bool> isReleased(entries_.size());
    for (const uint16_t index : released_) isReleased[index] = true;
    indexes_.clear();
    for (size_t index = 0; index < entries_.size(); ++index) {
      if (!isReleased[index]) indexes_.emplace(entries_[index], static_cast<uint16_t>(index));
    }
  }

  std::vector<Format> entries_;
  std::unordered_map<Format, uint16_t, Hasher> indexes_;
  std::vector<uint16_t> released_;
};

}  // namespace lirra
