#include "cuec/compiler/parser.h"

#include <algorithm>
#include <utility>

namespace lirra::cue {
namespace {

constexpr int kMaxNesting = 400;

constexpr std::string_view kReservedWords[] = {
    "break", "case",    "catch", "continue", "debugger",  "default", "delete", "do",         "else", "false",
    "for",   "finally", "if",    "function", "in",        "new",     "null",   "instanceof", "try",  "return",
    "throw", "switch",  "true",  "typeof",   "undefined", "var",     "void",   "while",      "with"};

bool IsName(const Token& token) {
  return token.kind == Token::Kind::Word && std::ranges::count(kReservedWords, token.text) == 0;
}

// Zero when the token is no binary operator.
int PrecedenceOf(const Token& token) {
  static constexpr std::pair<std::string_view, int> kOperators[] = {
      {"||", 1},  {"&&", 2}, {"|", 3}, {"^", 4},  {"&", 5},  {"==", 6}, {"!=", 6},         {"===", 6},
      {"!==", 6}, {"<", 7},  {">", 7}, {"<=", 7}, {">=", 7}, {"<<", 8}, {"instanceof", 7}, {">>", 8},
      {">>>", 8}, {"+", 9},  {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10}};
  if (token.kind != Token::Kind::Symbol && token.kind != Token::Kind::Word) return 0;
  for (const auto& [spelling, precedence] : kOperators) {
    if (token.text == spelling) return precedence;
  }
  return 0;
}

template <typename... Children>
Node Join(Node::Kind kind, const Location& where, std::string text, Children... children) {
  Node node{.kind = kind, .where = where, .text = std::move(text)};
  (node.children.push_back(std::move(children)), ...);
  return node;
}

Node RequireTarget(Node node) {
  if (!node.Is(Node::Kind::Name) && !node.Is(Node::Kind::Member)) {
    throw CompileError(node.where, "only a variable or a member can be changed");
  }
  return node;
}

}  // namespace

class Parser::Nesting {
 public:
  explicit Nesting(Parser& parser) : parser_(parser) {
    if (++parser.depth_ > kMaxNesting) throw CompileError(parser.Peek().where, "nested too deeply");
  }
  ~Nesting() { --parser_.depth_; }

 private:
  Parser& parser_;
};

Parser::Parser(Source source) : tokens_(Tokenize(std::move(source))) {}

const Token& Parser::Take() { return Peek().kind == Token::Kind::End ? Peek() : tokens_[next_++]; }

bool Parser::At(std::string_view spelling) const {
  return (Peek().kind == Token::Kind::Word || Peek().kind == Token::Kind::Symbol) && Peek().text == spelling;
}

bool Parser::Accept(std::string_view spelling) {
  if (!At(spelling)) return false;
  Take();
  return true;
}

void Parser::FailExpecting(std::string_view description) const {
  std::string found = "'" + Peek().text + "'";
  if (Peek().kind == Token::Kind::End) found = "the end";
  if (Peek().kind == Token::Kind::Number) found = "a number";
  if (Peek().kind == Token::Kind::Text) found = "a text";
  if (Peek().kind == Token::Kind::Directive) found = "#" + Peek().text;
  throw CompileError(Peek().where, "expected " + std::string(description) + " but found " + found);
}

const Token& Parser::Expect(Token::Kind kind, std::string_view description) {
  if (Peek().kind != kind) FailExpecting(description);
  return Take();
}

void Parser::Expect(std::string_view spelling) {
  if (!Accept(spelling)) FailExpecting("'" + std::string(spelling) + "'");
}

std::string Parser::ExpectName() {
  if (!IsName(Peek())) FailExpecting("a name");
  return Take().text;
}

bool Parser::AtStatementEnd() const {
  return At(";") || At("}") || Peek().startsLine || Peek().kind == Token::Kind::End;
}

void Parser::EndStatement() {
  if (!AtStatementEnd()) FailExpecting("';'");
  Accept(";");
}

Node Parser::ParseStatements() {
  Node block = Start(Kind::Block);
  while (Peek().kind != Token::Kind::End && Peek().kind != Token::Kind::Directive) {
    block.children.push_back(ParseStatement());
  }
  return block;
}

Node Parser::ParseBlock() {
  Node block = Start(Kind::Block);
  Expect("{");
  while (!Accept("}")) {
    if (Peek().kind == Token::Kind::End) FailExpecting("'}'");
    block.children.push_back(ParseStatement());
  }
  return block;
}

Node Parser::ParseStatement() {
  const Nesting nesting(*this);
  const Location where = Peek().where;
  if (Accept(";")) return Join(Kind::Empty, where, "");
  if (At("{")) return ParseBlock();
  if (At("if")) return ParseIf();
  if (At("for")) return ParseFor();
  if (At("while")) return ParseWhile();
  if (At("do")) return ParseDoWhile();
  if (At("switch")) return ParseSwitch();
  if (At("try")) return ParseTry();
  if (At("with")) return ParseWith();
  if (At("function")) return Join(Kind::Declaration, where, "", ParseFunction(true));
  if (IsName(Peek()) && tokens_[next_ + 1].kind == Token::Kind::Symbol && tokens_[next_ + 1].text == ":") {
    const std::string label = Take().text;
    Take();
    return Join(Kind::Labeled, where, label, ParseStatement());
  }
  Node statement = ParseSimpleStatement();
  EndStatement();
  return statement;
}

Node Parser::ParseSimpleStatement() {
  const Location where = Peek().where;
  if (At("var")) return ParseVariables();
  if (Accept("return")) return Join(Kind::Return, where, "", AtStatementEnd() ? Node() : ParseExpression());
  if (Accept("throw")) return Join(Kind::Throw, where, "", ParseExpression());
  if (Accept("break")) return Join(Kind::Break, where, AtStatementEnd() ? "" : ExpectName());
  if (Accept("continue")) return Join(Kind::Continue, where, AtStatementEnd() ? "" : ExpectName());
  if (Accept("debugger")) return Join(Kind::Debugger, where, "");
  return Join(Kind::Expression, where, "", ParseExpression());
}

Node Parser::ParseVariables() {
  Node variables = Start(Kind::Variables);
  Take();
  do {
    Node variable = Start(Kind::Variable);
    variable.text = ExpectName();
    variable.children.push_back(Accept("=") ? ParseAssignment() : Node());
    variables.children.push_back(std::move(variable));
  } while (Accept(","));
  return variables;
}

Node Parser::ParseIf() {
  Node node = Start(Kind::If);
  Take();
  node.children.push_back(ParseParenthesized());
  node.children.push_back(ParseStatement());
  node.children.push_back(Accept("else") ? ParseStatement() : Node());
  return node;
}

Node Parser::ParseFor() {
  Node loop = Start(Kind::For);
  Take();
  Expect("(");
  Node start;
  if (!At(";"))
    start = At("var") ? ParseVariables() : Join(Kind::Expression, loop.where, "", ParseExpression());
  if (Accept("in")) {
    const bool isPlainName =
        start.children.size() == 1 &&
        (start[0].Is(Kind::Name) || (start[0].Is(Kind::Variable) && start[0][0].Is(Kind::Empty)));
    if (!isPlainName) throw CompileError(loop.where, "for-in needs one plain variable");
    loop.kind = Kind::ForIn;
    loop.children.push_back(start[0]);
    loop.children.push_back(ParseExpression());
  } else {
    loop.children.push_back(std::move(start));
    Expect(";");
    loop.children.push_back(At(";") ? Node() : ParseExpression());
    Expect(";");
    loop.children.push_back(At(")") ? Node() : ParseExpression());
  }
  Expect(")");
  loop.children.push_back(ParseStatement());
  return loop;
}

Node Parser::ParseWhile() {
  const Location where = Take().where;
  Node condition = ParseParenthesized();
  return Join(Kind::For, where, "", Node(), std::move(condition), Node(), ParseStatement());
}

Node Parser::ParseDoWhile() {
  const Location where = Take().where;
  Node body = ParseStatement();
  Expect("while");
  Node loop = Join(Kind::DoWhile, where, "", std::move(body), ParseParenthesized());
  Accept(";");
  return loop;
}

Node Parser::ParseSwitch() {
  Node node = Start(Kind::Switch);
  Take();
  node.children.push_back(ParseParenthesized());
  Expect("{");
  while (!Accept("}")) {
    Node body = Start(Kind::Block);
    Node value;
    if (!Accept("default")) {
      Expect("case");
      value = ParseExpression();
    }
    Expect(":");
    while (!At("case") && !At("default") && !At("}")) body.children.push_back(ParseStatement());
    node.children.push_back(Join(Kind::Case, node.where, "", std::move(value), std::move(body)));
  }
  return node;
}

Node Parser::ParseTry() {
  Node node = Start(Kind::Try);
  Take();
  node.children.resize(3);
  node.children[0] = ParseBlock();
  if (!At("catch") && !At("finally")) FailExpecting("catch or finally");
  if (Accept("catch")) {
    Expect("(");
    node.text = ExpectName();
    Expect(")");
    node.children[1] = ParseBlock();
  }
  if (Accept("finally")) node.children[2] = ParseBlock();
  return node;
}

Node Parser::ParseWith() {
  const Location where = Take().where;
  Node object = ParseParenthesized();
  return Join(Kind::With, where, "", std::move(object), ParseStatement());
}

Node Parser::ParseFunction(bool isDeclaration) {
  Node function = Start(Kind::Function);
  Take();
  if (isDeclaration) function.text = ExpectName();
  Expect("(");
  if (!At(")")) {
    do {
      Node parameter = Start(Kind::Name);
      parameter.text = ExpectName();
      function.children.push_back(std::move(parameter));
    } while (Accept(","));
  }
  Expect(")");
  function.children.push_back(ParseBlock());
  return function;
}

Node Parser::ParseParenthesized() {
  Expect("(");
  Node expression = ParseExpression();
  Expect(")");
  return expression;
}

Node Parser::ParseExpression() {
  const Location where = Peek().where;
  Node left = ParseAssignment();
  while (Accept(",")) left = Join(Kind::Comma, where, "", std::move(left), ParseAssignment());
  return left;
}

Node Parser::ParseAssignment() {
  const Nesting nesting(*this);
  const Location where = Peek().where;
  Node left = ParseBinary(1);
  if (Accept("?")) {
    Node then = ParseAssignment();
    Expect(":");
    return Join(Kind::Conditional, where, "", std::move(left), std::move(then), ParseAssignment());
  }
  // The comparisons are taken by now, so whatever still ends in '=' assigns.
  if (Peek().kind != Token::Kind::Symbol || !Peek().text.ends_with('=')) return left;
  std::string operation = Take().text;
  operation.pop_back();
  return Join(Kind::Assign, where, operation, RequireTarget(std::move(left)), ParseAssignment());
}

Node Parser::ParseBinary(int minimumPrecedence) {
  Node left = ParseUnary();
  while (PrecedenceOf(Peek()) >= minimumPrecedence) {
    const Token& sign = Take();
    const Kind kind = sign.text == "&&" || sign.text == "||" ? Kind::Logical : Kind::Binary;
    left = Join(kind, sign.where, sign.text, std::move(left), ParseBinary(PrecedenceOf(sign) + 1));
  }
  return left;
}

Node Parser::ParseUnary() {
  const Nesting nesting(*this);
  const Token& first = Peek();
  if (Accept("++") || Accept("--")) {
    return Join(Kind::PreUpdate, first.where, first.text, RequireTarget(ParseUnary()));
  }
  if (Accept("delete")) return Join(Kind::Unary, first.where, first.text, RequireTarget(ParseUnary()));
  for (std::string_view sign : {"!", "~", "+", "-", "typeof", "void"}) {
    if (!Accept(sign)) continue;
    Node operand = ParseUnary();
    if (sign != "-" || !operand.Is(Kind::Number))
      return Join(Kind::Unary, first.where, first.text, std::move(operand));
    operand.number = -operand.number;
    return operand;
  }
  Node operand = ParseChain(true);
  if (Peek().startsLine || !(At("++") || At("--"))) return operand;
  return Join(Kind::PostUpdate, first.where, Take().text, RequireTarget(std::move(operand)));
}

Node Parser::ParseChain(bool allowCalls) {
  const Location where = Peek().where;
  Node node = At("new") ? ParseNew() : ParsePrimary();
  for (;;) {
    if (Accept(".")) {
      Node key = Join(Kind::Text, where, Expect(Token::Kind::Word, "a member name").text);
      node = Join(Kind::Member, where, "", std::move(node), std::move(key));
    } else if (Accept("[")) {
      node = Join(Kind::Member, where, "", std::move(node), ParseExpression());
      Expect("]");
    } else if (allowCalls && Accept("(")) {
      node = Join(Kind::Call, where, "", std::move(node));
      ParseList(node, ")");
    } else {
      return node;
    }
  }
}

Node Parser::ParseNew() {
  const Nesting nesting(*this);
  const Location where = Take().where;
  Node node = Join(Kind::New, where, "", ParseChain(false));
  if (Accept("(")) ParseList(node, ")");
  return node;
}

Node Parser::ParsePrimary() {
  if (At("(")) return ParseParenthesized();
  if (At("{")) return ParseObject();
  if (At("function")) return ParseFunction(false);
  Node node = Start(Kind::Empty);
  if (Accept("[")) {
    node.kind = Kind::Array;
    ParseList(node, "]");
  } else if (Peek().kind == Token::Kind::Number) {
    node.kind = Kind::Number;
    node.number = Take().number;
  } else if (Peek().kind == Token::Kind::Text || IsName(Peek())) {
    node.kind = IsName(Peek()) ? Kind::Name : Kind::Text;
    node.text = Take().text;
  } else if (At("true") || At("false")) {
    node.kind = Kind::Boolean;
    node.number = Take().text == "true";
  } else if (Accept("null")) {
    node.kind = Kind::Null;
  } else if (Accept("undefined")) {
    node.kind = Kind::Undefined;
  } else {
    FailExpecting("an expression");
  }
  return node;
}

Node Parser::ParseObject() {
  Node object = Start(Kind::Object);
  Take();
  while (!Accept("}")) {
    if (Peek().kind == Token::Kind::Text || Peek().kind == Token::Kind::Number) {
      object.children.push_back(ParsePrimary());
    } else {
      object.children.push_back(
          Join(Kind::Text, object.where, Expect(Token::Kind::Word, "a member name").text));
    }
    Expect(":");
    object.children.push_back(ParseAssignment());
    if (!At("}")) Expect(",");
  }
  return object;
}

void Parser::ParseList(Node& parent, std::string_view closer) {
  while (!Accept(closer)) {
    parent.children.push_back(ParseAssignment());
    if (!At(closer) && !Accept(",")) FailExpecting("',' or '" + std::string(closer) + "'");
  }
}

}  // namespace lirra::cue
