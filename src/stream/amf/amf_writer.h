// Writes script values as AMF0, with the rights and the text encoding of the running code. A value that the
// format cannot hold fails the whole stream: ask Ok() before using the bytes. Writing an XML object calls its
// toString, and so may run any script.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>

#include "foundation/values/rooted_value.h"
#include "stream/amf/amf_marker.h"
#include "stream/rtmp/amf_buffer.h"

namespace lirra {

enum class AmfArrays { Named, StrictWherePossible };

// The buffer's own operations write the fields around the values.
class AmfWriter : public AmfBuffer {
 public:
  explicit AmfWriter(Player& player, AmfArrays arrays = AmfArrays::Named)
      : player_(player), arrays_(arrays) {}

  void WriteValue(ScriptValue value, AmfReferences references = AmfReferences::Clear);
  // Each on its own, as the arguments of a call are.
  void WriteValues(std::span<const ScriptValue> values);
  // As a string value.
  void WriteText(std::string_view text);
  void WriteNumber(double number);
  void ClearReferences();

  // The stored form of a shared object's data: the revision, then each member with its mark, or with 0.
  // True when there was a member.
  bool WriteDataMembers(ScriptObject& data, uint32_t revision, bool withMarks);
  // An event for each changed member that is not already on its way, which is then marked as sent. True when
  // there was one.
  bool WriteChangedMembers(ScriptObject& data);

 private:
  void WriteMarker(AmfMarker marker) { WriteU8(static_cast<uint8_t>(marker)); }
  void WriteAny(ScriptValue value);
  void WriteMember(ScriptValue name, ScriptValue value);
  void WriteObject(ScriptObject& object);
  void WriteContainer(ScriptObject& object);
  void WriteDate(const ScriptObject& object);
  void WriteElements(ScriptObject& array, int32_t length);
  void WriteMembers(ScriptObject& object);
  void AddReference(ScriptObject& object);

  Player& player_;
  const AmfArrays arrays_;
  int depth_ = 0;
  // Kept here rather than in the objects, since a toString may start another stream over the same ones.
  std::unordered_map<const ScriptObject*, size_t> indexes_;
  RootedValueVector written_;
};

}  // namespace lirra
