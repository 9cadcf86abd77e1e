// Rebuilds script values from AMF0 that came from outside, in the domain and the text encoding of the running
// code. Damage sets the byte reader's error, so ask Ok() before using a value. The constructors and setters
// of registered classes run while their objects are read, and the bytes must outlast whatever those do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "foundation/bytes/byte_reader.h"
#include "foundation/values/rooted_value.h"
#include "stream/amf/amf_marker.h"

namespace lirra {

// The byte reader's own operations, and those in amf_buffer.h, read the fields around the values.
class AmfReader : public ByteReader {
 public:
  struct Member {
    ScriptValue name;  // An atom.
    ScriptValue value;
  };
  struct DataSummary {
    uint32_t revision = 0;
    bool hasUnsentChanges = false;
  };

  AmfReader(Player& player, std::span<const uint8_t> bytes) : ByteReader(bytes), player_(player) {}

  // Undefined for a marker that has no meaning.
  ScriptValue ReadValue(AmfReferences references = AmfReferences::Clear);
  // Each on its own, up to the end of the bytes or to the first that is damaged, which is left out.
  RootedValueVector ReadValues(size_t maxCount);
  // Gives an atom.
  ScriptValue ReadName();
  // Nothing at the end of a member list, and after an error.
  std::optional<Member> ReadMember(AmfReferences references = AmfReferences::Clear);
  void ClearReferences() { objects_.Clear(); }

  // Fills a shared object's data from its stored form, which reaches up to the position `end`.
  DataSummary ReadDataMembers(ScriptObject& data, size_t end, bool withMarks);

 private:
  AmfMarker ReadMarker() { return static_cast<AmfMarker>(ReadU8()); }
  ScriptValue ReadPayload(AmfMarker marker);
  ScriptValue ReadContainer(AmfMarker marker);
  ScriptValue ReadArray(bool strict);
  ScriptValue ReadTypedObject();
  ScriptValue ReadDate();
  ScriptValue ReadXml();
  ScriptValue ReadMembersInto(ScriptObject& object);
  ScriptValue NewString(std::string_view text);
  void AddReference(ScriptObject& object);

  Player& player_;
  int depth_ = 0;
  RootedValueVector objects_;
};

}  // namespace lirra
