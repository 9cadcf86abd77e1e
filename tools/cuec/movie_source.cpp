#include "cuec/movie_source.h"

#include <map>
#include <utility>

#include "cuec/compiler/parser.h"

namespace lirra::cue {
namespace {

class MovieReader {
 public:
  MovieReader(Source source, std::optional<int> version)
      : parser_(std::move(source)), forcedVersion_(version) {
    movie_.header = {.version = version.value_or(kNewestVersion), .width = 550, .height = 400};
  }

  build::Movie Read() {
    ReadTimeline(movie_);
    parser_.Expect(Token::Kind::End, "a statement");
    return std::move(movie_);
  }

 private:
  bool AtDirective(std::string_view name) const {
    return parser_.Peek().kind == Token::Kind::Directive && parser_.Peek().text == name;
  }
  // The operands of a directive stand on its own line.
  bool AtOperand() const { return !parser_.Peek().startsLine && parser_.Peek().kind != Token::Kind::End; }

  std::string ReadWord() { return parser_.Expect(Token::Kind::Word, "a name").text; }

  std::string ReadName() {
    return parser_.Peek().kind == Token::Kind::Text ? parser_.Take().text : ReadWord();
  }

  double ReadNumber(double minimum, double maximum) {
    const int sign = parser_.Accept("-") ? -1 : 1;
    const Token& token = parser_.Expect(Token::Kind::Number, "a number");
    const double value = sign * token.number;
    if (value < minimum || value > maximum) throw CompileError(token.where, "the number is out of range");
    return value;
  }

  int ReadInteger(int minimum = 0, int maximum = UINT16_MAX) {
    return static_cast<int>(ReadNumber(minimum, maximum));
  }
  double ReadCoordinate() { return ReadNumber(INT16_MIN, INT16_MAX); }
  build::Color ReadColor() { return ReadInteger(0, 0xFFFFFF); }

  Actions CompileBlock(const Node& block) {
    hasCode_ = true;
    return Compile(block, movie_.header.version);
  }

  // Reads up to an #end or the end of the source.
  void ReadTimeline(build::Sprite& timeline) {
    for (;;) {
      const Node statements = parser_.ParseStatements();
      if (!statements.children.empty()) timeline.Script(CompileBlock(statements));
      if (parser_.Peek().kind == Token::Kind::End || AtDirective("end")) return;
      const Token& directive = parser_.Take();
      if (!ReadHeaderDirective(directive) && !ReadTimelineDirective(directive.text, timeline)) {
        throw CompileError(directive.where, "unexpected directive #" + directive.text);
      }
    }
  }

  bool ReadHeaderDirective(const Token& directive) {
    build::MovieHeader& header = movie_.header;
    if (directive.text == "version") {
      if (hasCode_ && !forcedVersion_) throw CompileError(directive.where, "#version must come before all code");
      header.version = forcedVersion_.value_or(ReadInteger(kOldestVersion, kNewestVersion));
    } else if (directive.text == "stage") {
      header.width = ReadInteger();
      header.height = ReadInteger();
    } else if (directive.text == "rate") {
      header.frameRate = ReadNumber(0, UINT8_MAX);
    } else if (directive.text == "background") {
      header.background = ReadColor();
    } else if (directive.text == "network") {
      header.usesNetwork = true;
    } else if (directive.text == "limits") {
      const int depth = ReadInteger();
      movie_.Limits(depth, ReadInteger());
    } else {
      return false;
    }
    return true;
  }

  bool ReadTimelineDirective(const std::string& name, build::Sprite& timeline) {
    if (name == "frame") {
      timeline.ShowFrame(AtOperand() ? ReadInteger(1) : 1).OpenFrame();
    } else if (name == "label") {
      timeline.Label(ReadName());
    } else if (name == "sprite") {
      ReadSprite();
    } else if (name == "init") {
      const build::Id sprite = ReadSpriteId();
      movie_.InitScript(sprite, CompileBlock(parser_.ParseBlock()));
    } else if (name == "place") {
      ReadPlacement(timeline);
    } else if (name == "box") {
      ReadBox(timeline);
    } else if (name == "remove") {
      timeline.Remove(ReadInteger());
    } else {
      return false;
    }
    return true;
  }

  void ReadSprite() {
    const Location where = parser_.Peek().where;
    const std::string name = ReadName();
    build::Sprite sprite;
    ReadTimeline(sprite);
    if (!AtDirective("end")) throw CompileError(where, "the sprite has no #end");
    if (sprites_.contains(name)) throw CompileError(where, "there is a sprite " + name + " already");
    parser_.Take();
    sprites_[name] = movie_.Export(name, movie_.Define(sprite));
  }

  build::Id ReadSpriteId() {
    const Location where = parser_.Peek().where;
    const std::string name = ReadName();
    if (!sprites_.contains(name)) throw CompileError(where, "there is no sprite " + name);
    return sprites_[name];
  }

  void ReadPlacement(build::Sprite& timeline) {
    const int depth = ReadInteger();
    const build::Id sprite = ReadSpriteId();
    build::Placement options{.matrix = build::Matrix()};
    if (AtOperand() && parser_.Accept("as")) options.name = ReadName();
    if (AtOperand() && parser_.Accept("at"))
      options.matrix = build::Matrix{.tx = ReadCoordinate(), .ty = ReadCoordinate()};
    while (AtDirective("on")) options.actions.push_back(ReadClipAction());
    timeline.Place(depth, sprite, std::move(options));
  }

  build::ClipAction ReadClipAction() {
    // In the order of their bits.
    static constexpr std::string_view kEvents[] = {
        "load",    "enterFrame", "unload",     "mouseMove", "mouseDown", "mouseUp",        "keyDown",
        "keyUp",   "data",       "initialize", "press",     "release",   "releaseOutside", "rollOver",
        "rollOut", "dragOver",   "dragOut",    "keyPress",  "construct"};
    parser_.Take();
    uint32_t events = 0;
    uint8_t key = 0;
    do {
      size_t index = 0;
      while (!parser_.Accept(kEvents[index])) {
        if (++index == std::size(kEvents)) parser_.FailExpecting("a clip event");
      }
      events |= 1u << index;
      if (1u << index == build::ClipAction::kKeyPress) key = ReadInteger(0, UINT8_MAX);
    } while (parser_.Accept(","));
    return {events, CompileBlock(parser_.ParseBlock()), key};
  }

  void ReadBox(build::Sprite& timeline) {
    const int depth = ReadInteger();
    const build::Box box{ReadCoordinate(), ReadCoordinate(), ReadCoordinate(), ReadCoordinate()};
    timeline.Place(depth, movie_.Define(build::Shape::Rectangle(box, ReadColor())));
  }

  Parser parser_;
  std::optional<int> forcedVersion_;
  build::Movie movie_;
  std::map<std::string, build::Id> sprites_;
  bool hasCode_ = false;
};

}  // namespace

build::Movie CompileMovie(Source source, std::optional<int> version) {
  return MovieReader(std::move(source), version).Read();
}

}  // namespace lirra::cue
