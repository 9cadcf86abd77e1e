#include "render/shapes/shape_parser.h"

namespace lirra {

void ShapeParser::ReadIndexBits() {
  stream_.ResetBits();
  fillBits_ = static_cast<int>(stream_.ReadUBits(4));
  lineBits_ = static_cast<int>(stream_.ReadUBits(4));
}

std::optional<ShapeRecord> ShapeParser::NextRecord() {
  std::optional<ShapeRecord> record = ShapeRecord{.isEdge = true};
  if (stream_.ReadBit()) {
    ReadEdge();
  } else {
    record = ReadChanges();
  }
  return stream_.Overran() ? std::nullopt : record;
}

void ShapeParser::ReadEdge() {
  const bool straight = stream_.ReadBit();
  const int bits = static_cast<int>(stream_.ReadUBits(4)) + 2;
  if (!straight) {
    const Point control = pen_.Position() + ReadPoint(bits);
    edge_ = pen_.CurveTo(control, control + ReadPoint(bits));
    return;
  }
  Point delta;
  if (stream_.ReadBit()) {
    delta = ReadPoint(bits);
  } else {
    int32_t& along = stream_.ReadBit() ? delta.y : delta.x;
    along = stream_.ReadSBits(bits);
  }
  edge_ = pen_.LineTo(pen_.Position() + delta);
}

std::optional<ShapeRecord> ShapeParser::ReadChanges() {
  const bool newStyles = stream_.ReadBit();
  const bool line = stream_.ReadBit();
  const bool fill1 = stream_.ReadBit();
  const bool fill0 = stream_.ReadBit();
  const bool moves = stream_.ReadBit();
  if (!newStyles && !line && !fill1 && !fill0 && !moves) return std::nullopt;

  if (moves) pen_.MoveTo(ReadPoint(static_cast<int>(stream_.ReadUBits(5))));
  if (fill0) fill0_ = stream_.ReadUBits(fillBits_);
  if (fill1) fill1_ = stream_.ReadUBits(fillBits_);
  if (line) line_ = stream_.ReadUBits(lineBits_);
  if (newStyles) {
    stream_.AlignBits();
    stream_.ResetBits();
  }
  return ShapeRecord{.moves = moves, .changesFills = fill0 || fill1, .changesLine = line, .hasNewStyles = newStyles};
}

}  // namespace lirra
