// What the reader and the writer of AMF0 have in common.
#pragma once

#include <cstdint>

namespace lirra {

enum class AmfMarker : uint8_t {
  Number = 0,
  Boolean = 1,
  String = 2,
  Object = 3,
  MovieClip = 4,
  Null = 5,
  Undefined = 6,
  Reference = 7,
  EcmaArray = 8,
  ObjectEnd = 9,
  StrictArray = 10,
  Date = 11,
  LongString = 12,
  Unsupported = 13,
  XmlDocument = 15,
  TypedObject = 16,
};

// Whether later values of the same stream may refer back to the objects of this one.
enum class AmfReferences { Clear, Keep };

// How deep objects may lie within one another.
inline constexpr int kAmfMaxDepth = 1024;

}  // namespace lirra
