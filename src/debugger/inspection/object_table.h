// The ids by which a debugger knows script objects. An object gets one when it is first mentioned and keeps
// it for life, and the table keeps nothing alive. The ids of destroyed objects are used again, so that they
// stay small: the messages about watches have only 16 bits for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lirra {

class Player;
class ScriptObject;

class ObjectTable {
 public:
  explicit ObjectTable(Player& player) : player_(player) {}

  // Also lists the object. kNoDebugId for null.
  int32_t IdOf(ScriptObject* object);
  // Only one that is listed. All global objects share an id, which leads to that of the stopped movie, or
  // else of the root movie.
  ScriptObject* Find(int32_t id) const;
  // Every object that has an id.
  std::vector<ScriptObject*> All() const;

  void Unlist(int32_t id);
  void UnlistAll();
  void OnDestroyed(int32_t id);

 private:
  struct Entry {
    ScriptObject* object = nullptr;
    bool listed = false;
  };

  // Below it are the ids of the current scope and of a root that cannot be found.
  static constexpr int32_t kFirstId = 2;

  bool Holds(int32_t id) const { return id >= kFirstId && static_cast<size_t>(id) < entries_.size(); }

  Player& player_;
  std::vector<Entry> entries_{kFirstId};
  std::vector<int32_t> freeIds_;
};

}  // namespace lirra
