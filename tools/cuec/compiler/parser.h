// A recursive-descent parser of statements and expressions. It stops at every directive: what those mean is
// up to the caller, who reads their operands through the token operations here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cuec/compiler/lexer.h"
#include "cuec/compiler/syntax.h"

namespace lirra::cue {

class Parser {
 public:
  explicit Parser(Source source);

  // The statements up to the next directive or the end, as a Block.
  Node ParseStatements();
  // Statements in braces.
  Node ParseBlock();

  const Token& Peek() const { return tokens_[next_]; }
  const Token& Take();
  // Takes the next token if it is this word or symbol.
  bool Accept(std::string_view spelling);
  const Token& Expect(Token::Kind kind, std::string_view description);
  [[noreturn]] void FailExpecting(std::string_view description) const;

 private:
  using Kind = Node::Kind;
  class Nesting;

  bool At(std::string_view spelling) const;
  void Expect(std::string_view spelling);
  std::string ExpectName();
  bool AtStatementEnd() const;
  void EndStatement();
  Node Start(Kind kind) const { return {.kind = kind, .where = Peek().where}; }

  Node ParseStatement();
  Node ParseSimpleStatement();
  Node ParseVariables();
  Node ParseIf();
  Node ParseFor();
  Node ParseWhile();
  Node ParseDoWhile();
  Node ParseSwitch();
  Node ParseTry();
  Node ParseWith();
  Node ParseFunction(bool isDeclaration);

  Node ParseParenthesized();
  Node ParseExpression();
  Node ParseAssignment();
  Node ParseBinary(int minimumPrecedence);
  Node ParseUnary();
  Node ParseChain(bool allowCalls);
  Node ParseNew();
  Node ParsePrimary();
  Node ParseObject();
  void ParseList(Node& parent, std::string_view closer);

  std::vector<Token> tokens_;
  size_t next_ = 0;
  int depth_ = 0;
};

}  // namespace lirra::cue
