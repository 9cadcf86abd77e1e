// The native state behind a script object: a date's time, a sound's channel, a filter's settings.
//
// A peer is a counted, collected object that its script object owns, so it holds script references in GcPtr,
// CountedPtr and CountedValue members. Its destructor is its finalizer: it runs soon after the object has
// died or taken another peer, but never while the machine stack refers to the peer. A native method may
// therefore keep its peer's pointer across any conversion or call.
#pragma once

#include <cstdint>

#include "foundation/gc/collected_object.h"

namespace lirra {

class ScriptObject;

// The debugger is sent these numbers.
enum class NativeKind : uint8_t {
  Plain = 0,
  XmlSocket = 1,
  TextField = 2,
  Button = 3,
  Number = 4,
  Boolean = 5,
  String = 6,
  Array = 7,
  Date = 8,
  Sound = 9,
  XmlDocument = 10,
  XmlNode = 11,
  Camera = 12,
  Microphone = 13,
  NetConnection = 15,
  NetStream = 16,
  Video = 17,
  TextFormat = 18,
  SharedObject = 19,
  SharedObjectData = 20,
  PrintJob = 21,
  MovieClipLoader = 22,
  StyleSheet = 23,
  RemotingBatch = 24,
  LoadVars = 25,
  TextSnapshot = 26,
  BitmapData = 27,
  // 28 to 36 are the filter classes.
  FirstFilter = 28,
  LastFilter = 36,
  ColorTransform = 37,
  Transform = 38,
};

class NativePeer : public CountedObject {
 public:
  NativeKind Kind() const { return kind_; }
  // The object that it belongs to, which it does not keep alive; null once they have parted.
  ScriptObject* Owner() const { return reinterpret_cast<ScriptObject*>(-negatedOwner_); }

 protected:
  explicit NativePeer(NativeKind kind = NativeKind::Plain) : kind_(kind) {}

 private:
  friend class ScriptObject;

  // Disguised from the collector.
  void SetOwner(ScriptObject* owner) { negatedOwner_ = -reinterpret_cast<uintptr_t>(owner); }

  const NativeKind kind_;
  uintptr_t negatedOwner_ = 0;
};

}  // namespace lirra
