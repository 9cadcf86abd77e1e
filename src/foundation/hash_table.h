// A chained hash table that owns its keys and values. It doubles whenever it is half full, and a walk goes
// bucket by bucket, newest first within each: an order that depends only on the keys and their arrival.
// Entries never move, so a pointer to a value stays good until its entry is removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "foundation/memory.h"
#include "foundation/memory/buffer.h"

namespace lirra {

// Integers and pointers are their own hash.
template <typename Word>
struct WordKeys {
  using Probe = Word;
  static uint32_t Hash(Word key) {
    if constexpr (std::is_pointer_v<Word>) {
      return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key) / alignof(void*));
    } else {
      return static_cast<uint32_t>(key);
    }
  }
  static bool Equals(Word stored, Word probe) { return stored == probe; }
};

// 8-bit text. Only A to Z have a case, and the hash ignores it even where the comparison does not.
struct StringKeys {
  using Probe = std::string_view;
  static uint32_t Hash(std::string_view key);
  bool Equals(std::string_view stored, std::string_view probe) const;

  bool caseSensitive = false;
};

template <typename Key, typename Value, typename Keys = WordKeys<Key>>
class HashTable {
 public:
  using Probe = typename Keys::Probe;
  static constexpr size_t kDefaultBuckets = 15;

  explicit HashTable(size_t bucketCount = kDefaultBuckets, Keys keys = {})
      : initialBuckets_(bucketCount), keys_(keys) {}
  HashTable(const HashTable&) = delete;
  HashTable& operator=(const HashTable&) = delete;
  ~HashTable() { Clear(); }

  // Inserts, or replaces both key and value. False if there is no memory for the table.
  bool Set(Probe key, Value value) {
    if (buckets_.empty() && !buckets_.AllocateZeroed(initialBuckets_)) return false;
    if (Entry* entry = *LinkTo(key)) {
      entry->key = Key(key);
      std::swap(entry->value, value);
    } else {
      Entry*& head = buckets_[keys_.Hash(key) % buckets_.size()];
      head = new Entry{{}, head, Key(key), std::move(value)};
      ++count_;
    }
    if (count_ >= buckets_.size() / 2) Grow();
    return true;
  }

  Value* Find(Probe key) {
    Entry* entry = count_ ? *LinkTo(key) : nullptr;
    return entry ? &entry->value : nullptr;
  }
  const Value* Find(Probe key) const { return const_cast<HashTable*>(this)->Find(key); }
  bool Contains(Probe key) const { return Find(key) != nullptr; }

  bool Remove(Probe key) {
    Entry** link = count_ ? LinkTo(key) : nullptr;
    if (!link || !*link) return false;
    Erase(*link);
    return true;
  }

  // Calls visit(key, value), which must not add or remove entries.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (Entry* head : buckets_) {
      for (Entry* entry = head; entry; entry = entry->next) visit(std::as_const(entry->key), entry->value);
    }
  }

  // Removes the entries for which doomed(key, value) holds.
  template <typename Predicate>
  void RemoveIf(Predicate doomed) {
    for (size_t i = 0; count_ && i < buckets_.size(); ++i) {
      for (Entry** link = &buckets_[i]; *link;) {
        if (doomed(std::as_const((*link)->key), (*link)->value)) {
          Erase(*link);
        } else {
          link = &(*link)->next;
        }
      }
    }
  }

  void Clear() {
    RemoveIf([](const Key&, const Value&) { return true; });
  }

  size_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  size_t BucketCount() const { return buckets_.empty() ? initialBuckets_ : buckets_.size(); }

 private:
  struct Entry : Pooled {
    Entry* next;
    Key key;
    Value value;
  };

  // The link that holds the key's entry, or the null that ends its chain.
  Entry** LinkTo(Probe key) {
    Entry** link = &buckets_[keys_.Hash(key) % buckets_.size()];
    while (*link && !keys_.Equals((*link)->key, key)) link = &(*link)->next;
    return link;
  }

  void Erase(Entry*& link) {
    --count_;
    delete std::exchange(link, link->next);
  }

  void Grow() {
    Buffer<Entry*> grown;
    if (!grown.AllocateZeroed(2 * buckets_.size())) return;
    for (Entry* entry : buckets_) {
      while (entry) {
        Entry*& head = grown[keys_.Hash(entry->key) % grown.size()];
        Entry* next = std::exchange(entry->next, head);
        head = std::exchange(entry, next);
      }
    }
    buckets_ = std::move(grown);
  }

  Buffer<Entry*> buckets_;
  size_t count_ = 0;
  size_t initialBuckets_;
  [[no_unique_address]] Keys keys_;
};

// Case-blind unless constructed with {.caseSensitive = true} after the bucket count.
template <typename Value>
using StringHashTable = HashTable<std::string, Value, StringKeys>;

}  // namespace lirra
