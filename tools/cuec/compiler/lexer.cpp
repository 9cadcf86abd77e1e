#include "cuec/compiler/lexer.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <utility>

#include "foundation/text/utf8.h"

namespace lirra::cue {
namespace {

constexpr int kMaxIncludeDepth = 16;

// Longest first, so that the first match is the right one.
constexpr std::string_view kLongSymbols[] = {
    ">>>=", "===", "!==", ">>>", "<<=", ">>=", "==", "!=", "<=", ">=", "&&", "||",
    "++",   "--",  "<<",  ">>",  "+=",  "-=",  "*=", "/=", "%=", "&=", "|=", "^="};
constexpr std::string_view kShortSymbols = "{}()[];,<>+-*/%&|^!~?:=.";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

class Lexer {
 public:
  Lexer(Source source, int includeDepth)
      : where_{std::make_shared<Source>(std::move(source)), 1},
        rest_(where_.source->text),
        includeDepth_(includeDepth) {}

  // Returns the End token.
  Token AppendAll(std::vector<Token>& tokens) {
    for (;;) {
      Token token = Next();
      if (token.kind == Token::Kind::End) return token;
      if (token.kind == Token::Kind::Directive && token.text == "include") {
        Include(tokens);
      } else {
        tokens.push_back(std::move(token));
      }
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const { throw CompileError(where_, message); }

  char Peek(size_t ahead = 0) const { return ahead < rest_.size() ? rest_[ahead] : '\0'; }

  std::string_view Take(size_t count) {
    const std::string_view taken = rest_.substr(0, count);
    rest_.remove_prefix(taken.size());
    for (char c : taken) where_.line += c == '\n';
    return taken;
  }

  void Include(std::vector<Token>& tokens) {
    const Token name = Next();
    if (name.kind != Token::Kind::Text) Fail("#include needs a file name in quotes");
    if (includeDepth_ == kMaxIncludeDepth) Fail("includes are nested too deeply");
    const auto path = std::filesystem::path(where_.source->name).parent_path() / name.text;
    if (!std::filesystem::is_regular_file(path)) Fail("cannot read " + name.text);
    Lexer(ReadSource(path.string()), includeDepth_ + 1).AppendAll(tokens);
  }

  void SkipSpaceAndComments() {
    for (;;) {
      if (std::isspace(static_cast<unsigned char>(Peek()))) {
        Take(1);
      } else if (rest_.starts_with("//")) {
        Take(rest_.find('\n'));
      } else if (rest_.starts_with("/*")) {
        const size_t end = rest_.find("*/", 2);
        if (end == std::string_view::npos) Fail("the comment is not closed");
        Take(end + 2);
      } else {
        return;
      }
    }
  }

  Token Next() {
    SkipSpaceAndComments();
    Token token{.where = where_, .startsLine = where_.line != lastTokenLine_};
    const char c = Peek();
    if (rest_.empty()) {
      token.kind = Token::Kind::End;
    } else if (IsDigit(c) || (c == '.' && IsDigit(Peek(1)))) {
      token.kind = Token::Kind::Number;
      token.number = ReadNumber();
    } else if (IsWordCharacter(c)) {
      token.kind = Token::Kind::Word;
      token.text = ReadWord();
    } else if (c == '"' || c == '\'') {
      token.kind = Token::Kind::Text;
      token.text = ReadText();
    } else if (c == '#') {
      Take(1);
      token.kind = Token::Kind::Directive;
      token.text = ReadWord();
    } else {
      token.kind = Token::Kind::Symbol;
      token.text = ReadSymbol();
    }
    lastTokenLine_ = where_.line;
    return token;
  }

  std::string_view ReadWord() {
    size_t length = 0;
    while (IsWordCharacter(Peek(length))) ++length;
    return Take(length);
  }

  std::string_view ReadSymbol() {
    for (std::string_view symbol : kLongSymbols) {
      if (rest_.starts_with(symbol)) return Take(symbol.size());
    }
    if (kShortSymbols.find(Peek()) == std::string_view::npos) {
      Fail(std::string("unexpected character '") + Peek() + "'");
    }
    return Take(1);
  }

  double ReadNumber() {
    if (Peek() == '0' && IsDigit(Peek(1))) Fail("a number cannot start with 0");
    // The rest of the source always ends in its string's terminator.
    char* end = nullptr;
    const double number = std::strtod(rest_.data(), &end);
    Take(end - rest_.data());
    if (IsWordCharacter(Peek())) Fail("malformed number");
    return number;
  }

  std::string ReadText() {
    const char quote = Take(1)[0];
    std::string text;
    while (Peek() != quote) {
      if (Peek() == '\0' || Peek() == '\n') Fail("the text is not closed");
      if (Peek() == '\\') {
        Utf8::AppendUnit(text, ReadEscape());
      } else if (static_cast<unsigned char>(Peek()) >= 0xF0) {
        ReadSurrogatePair(text);
      } else {
        text += Take(1);
      }
    }
    Take(1);
    return text;
  }

  void ReadSurrogatePair(std::string& text) {
    unsigned code = Take(1)[0] & 0x07;
    for (char trail : Take(3)) code = code << 6 | (trail & 0x3F);
    Utf8::AppendUnit(text, static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10 & 0x3FF)));
    Utf8::AppendUnit(text, static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  }

  char16_t ReadEscape() {
    const char letter = Peek(1);
    Take(2);
    switch (letter) {
      case 'b': return '\b';
      case 'f': return '\f';
      case 'n': return '\n';
      case 'r': return '\r';
      case 't': return '\t';
      case 'v': return '\v';
      case 'x': return ReadHexUnit(2);
      case 'u': return ReadHexUnit(4);
      case '\\':
      case '/':
      case '"':
      case '\'': return letter;
      default: Fail("unknown escape in a text");
    }
  }

  char16_t ReadHexUnit(size_t digitCount) {
    const std::string_view digits = Take(digitCount);
    unsigned unit = 0;
    const char* end = std::from_chars(digits.data(), digits.data() + digits.size(), unit, 16).ptr;
    if (end != digits.data() + digitCount) Fail("malformed escape in a text");
    if (unit == 0) Fail("a text cannot hold the character 0");
    return static_cast<char16_t>(unit);
  }

  Location where_;
  std::string_view rest_;
  int includeDepth_;
  int lastTokenLine_ = 0;
};

}  // namespace

std::vector<Token> Tokenize(Source source) {
  std::vector<Token> tokens;
  Token end = Lexer(std::move(source), 0).AppendAll(tokens);
  tokens.push_back(std::move(end));
  return tokens;
}

}  // namespace lirra::cue
