// Makes movies for tests, benchmarks and examples. This header brings in the whole library.
//
//   build::Movie movie({.version = 7});
//   const build::Id box = movie.Define(build::Shape::Rectangle({0, 0, 20, 20}, 0xFF0000));
//   const build::Id clip = movie.Define(build::Sprite().Place(1, box).Script("trace(_name);"));
//   movie.Place(1, clip, {.name = "a", .matrix = build::At(10, 10)}).ShowFrame().Script("stop();");
//   const build::Bytes file = movie.Build();
//
// Nothing is checked for sense, so that broken movies are as easy to make as sound ones. A script that does
// not compile makes Build throw cue::CompileError.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "movie_builder/bitmap.h"
#include "movie_builder/button.h"
#include "movie_builder/font.h"
#include "movie_builder/media.h"
#include "movie_builder/shape.h"
#include "movie_builder/sprite.h"
#include "movie_builder/text.h"

namespace lirra::build {

struct MovieHeader {
  int version = 8;
  double width = 100, height = 100;
  double frameRate = 12;
  std::optional<Color> background = 0xFFFFFF;
  bool isCompressed = false;
  // Lets the movie use the network, and no longer local files, when it is played from a file.
  bool usesNetwork = false;
  // Makes the player look for the file that BuildSymbols gives.
  bool hasSymbols = false;
};

class Movie : public Sprite {
 public:
  struct ButtonSound {
    Id sound = 0;  // 0 for silence
    SoundStart start;
  };

  explicit Movie(const MovieHeader& options = {}) : header(options) {}

  // Takes a Shape, Morph, Bitmap, Font, StaticText, EditText, Sprite, Button, Sound or Video.
  template <typename Character>
  Id Define(const Character& character) {
    return Define(NewId(), character);
  }
  template <typename Character>
  Id Define(Id id, const Character& character) {
    Add(character.Tag(), [id, character](Writer& out) { character.Write(out.U16(id)); });
    return id;
  }
  // Ids count up from 1.
  Id NewId() { return ++lastId_; }

  // Returns the id it is given, to wrap a Define.
  Id Export(const std::string& name, Id id);
  // Returns the ids of the names, in their order.
  std::vector<Id> Import(const std::string& url, const std::vector<std::string>& names);
  Movie& Drop(Id id);

  Movie& FontDetails(Id id, const Font& font, TagCode tag = TagCode::FontDetails62);
  // Gives each glyph one zone across its width and one from the baseline to its top.
  Movie& GlyphZones(Id id, const Font& font, int thicknessHint = 1);
  Movie& RenderText(Id text, const TextRendering& rendering);
  Movie& ScaleGrid(Id id, const Box& center);
  // For roll out, roll over, press and release.
  Movie& ButtonSounds(Id button, const std::array<ButtonSound, 4>& sounds);
  // For the records of a button of the first form.
  Movie& ButtonColors(Id button, const std::vector<ColorTransform>& transforms);
  Movie& SharedJpegTables(const Bytes& tables);
  Movie& Limits(int recursionDepth, int timeoutSeconds);
  Movie& AllowDebugger(const std::string& passwordDigest = "");

  Bytes Build() const;
  // The debug symbols file for the scripts that were given as source.
  Bytes BuildSymbols() const;

  MovieHeader header;

 private:
  Writer WriteUncompressed(std::span<const uint8_t> symbolsId) const;
  Bytes SymbolsId() const;

  Id lastId_ = 0;
};

}  // namespace lirra::build
