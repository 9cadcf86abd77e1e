// Keeps the most recently used records within a budget of bytes. Keys are compared whole, so a hit is never
// the record of another glyph. Records are shared: one that is evicted or refused lives on for whoever holds
// it.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <unordered_map>

namespace lirra {

uint32_t HashGlyphKey(std::span<const uint32_t> words);

template <typename Record, size_t kKeyWords>
class GlyphCache {
 public:
  using Key = std::array<uint32_t, kKeyWords>;

  explicit GlyphCache(size_t budget) : budget_(budget) {}

  // Null on a miss. A hit becomes the most recent entry.
  std::shared_ptr<const Record> Find(const Key& key) {
    const auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->record;
  }

  // Refuses a record that is larger than the whole budget.
  void Insert(const Key& key, std::shared_ptr<const Record> record, size_t recordBytes) {
    if (recordBytes > budget_) return;
    Remove(key);
    entries_.push_front({key, std::move(record), recordBytes + kEntryOverhead});
    index_[key] = entries_.begin();
    bytes_ += entries_.front().bytes;
    ++insertions_;
    while (bytes_ > budget_ && entries_.size() > 1) Remove(entries_.back().key);
  }

  void Remove(const Key& key) {
    const auto found = index_.find(key);
    if (found == index_.end()) return;
    const auto entry = found->second;
    bytes_ -= entry->bytes;
    index_.erase(found);
    entries_.erase(entry);
  }

  void Clear() {
    index_.clear();
    entries_.clear();
    bytes_ = 0;
  }

  size_t Count() const { return entries_.size(); }
  // Since the cache was made. While it stands still, everything is being served from the cache.
  uint64_t Insertions() const { return insertions_; }

 private:
  struct Entry {
    Key key;
    std::shared_ptr<const Record> record;
    size_t bytes;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const { return HashGlyphKey(key); }
  };

  static constexpr size_t kEntryOverhead = sizeof(Entry) + sizeof(Key);

  const size_t budget_;
  size_t bytes_ = 0;
  uint64_t insertions_ = 0;
  std::list<Entry> entries_;  // The most recent first.
  std::unordered_map<Key, typename std::list<Entry>::iterator, KeyHash> index_;
};

}  // namespace lirra
