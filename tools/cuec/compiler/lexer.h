// Splits a source into tokens. An #include is replaced by the tokens of its file, so nothing after the lexer
// knows of includes.
#pragma once

#include <string>
#include <vector>

#include "cuec/compiler/source.h"

namespace lirra::cue {

struct Token {
  enum class Kind { Word, Number, Text, Symbol, Directive, End };

  Kind kind = Kind::End;
  // Of a text literal, the value with each 16-bit unit in UTF-8 by itself, which is how movies store text.
  std::string text;
  double number = 0;
  Location where;
  bool startsLine = false;
};

// The last token is always End.
std::vector<Token> Tokenize(Source source);

}  // namespace lirra::cue
