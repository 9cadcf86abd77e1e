// A view of the claimed connection names in the shared block. Each name ends with a zero and may be followed
// by a marker, "::" and a digit, that tells which protocol its receiver speaks. An empty name ends the list,
// and so does one that runs to the end of the room. Letter case does not count.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace lirra {

class ConnectionNameList {
 public:
  explicit ConnectionNameList(std::span<char> room) : room_(room) {}

  // Nothing unless the name is claimed.
  std::optional<int> ProtocolOf(std::string_view name) const;
  // With the newest protocol. False when there is no room.
  bool Add(std::string_view name);
  void Remove(std::string_view name);

 private:
  struct Entry {
    size_t start = 0;
    size_t end = 0;
    std::string_view name;  // Empty at the end of the list.
    int protocol = 1;
  };

  std::string_view TextAt(size_t offset) const;
  Entry EntryAt(size_t offset) const;
  // The end of the list when it is missing.
  Entry Find(std::string_view name) const;
  size_t UsedSize() const { return Find({}).start; }

  std::span<char> room_;
};

}  // namespace lirra
