// Reads the records of a shape, a morph or a glyph one at a time and gives its edges in device coordinates.
// It never reads beyond the bytes that it was given: running out of them ends the records.
//
//   ShapeParser parser(glyphBytes, matrix);
//   parser.ReadIndexBits();
//   while (const auto record = parser.NextRecord()) {
//     if (record->isEdge) Use(parser.Edge().plain);
//   }
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "player/movie/movie_stream.h"
#include "render/shapes/pen.h"

namespace lirra {

// An edge, or what changes for the edges that follow.
struct ShapeRecord {
  bool isEdge = false;
  bool moves = false;
  bool changesFills = false;
  bool changesLine = false;
  bool hasNewStyles = false;  // The caller reads them from the stream, and then the index bits.
};

class ShapeParser {
 public:
  ShapeParser(std::span<const uint8_t> bytes, const Matrix& matrix, const Scale9* grid = nullptr)
      : stream_(bytes), pen_(matrix, grid) {}

  // For the styles, which precede the records.
  MovieStream& Stream() { return stream_; }
  // The byte with which every run of records begins.
  void ReadIndexBits();
  std::optional<ShapeRecord> NextRecord();

  // Of the last edge record.
  const Segment& Edge() const { return edge_; }
  // Counted from 1 within the current styles; 0 is none. They are as the file has them, so may be too large.
  uint32_t Fill0() const { return fill0_; }
  uint32_t Fill1() const { return fill1_; }
  uint32_t Line() const { return line_; }

 private:
  void ReadEdge();
  std::optional<ShapeRecord> ReadChanges();
  Point ReadPoint(int bits) { return {stream_.ReadSBits(bits), stream_.ReadSBits(bits)}; }

  MovieStream stream_;
  Pen pen_;
  Segment edge_;
  int fillBits_ = 0;
  int lineBits_ = 0;
  uint32_t fill0_ = 0;
  uint32_t fill1_ = 0;
  uint32_t line_ = 0;
};

}  // namespace lirra
